// The browser's document object model with owned results. Null objects are accepted everywhere, and what a page
// lacks or the browser refuses is a null or empty result.
#pragma once

#include "CString.h"
#include "platform/Com.h"

#include <exdisp.h>
#include <mshtml.h>

#include <optional>
#include <string_view>

namespace Html
{
ComPtr<IHTMLDocument2> DocumentOf(IWebBrowser2* frame);
CString LocationOf(IWebBrowser2* frame);
CString Title(IHTMLDocument2* document);

// Whether a location, as a URL or a path, is a file on a drive. A file on a network share is not. This looks at the
// text alone: where the file really lies is the dialog's to judge.
bool IsLocalFile(std::wstring_view location);

// The path of a file on a drive that a location names, without its query or fragment; none for any other location.
// And what follows that path: the query and fragment, as written.
std::optional<CString> FilePathOf(std::wstring_view location);
CString QueryOf(std::wstring_view location);

// An address as a document at the location would resolve it; as it stands when it cannot be resolved.
CString Resolved(std::wstring_view location, std::wstring_view address);

// Whether an address leads to a file, on a drive or on a share, as a URL or as a path; or shows what a file holds
// through a scheme of its own, which the browser runs as a file: "res:", "its:", "ms-its:", "mk:", and "mhtml:" or
// "view-source:" of a file.
bool IsFileAddress(std::wstring_view address);

// Only "http" and "https".
bool IsWebAddress(std::wstring_view address);

// Whether a program that is handed the address in its command line takes it as one argument, whole: it holds no
// quote, no white space and no control character. A URL has none of them unescaped.
bool IsPlainAddress(std::wstring_view address);

// The text with every "%XX" turned into the character of that number, as far as the first null; none on failure.
std::optional<CString> PercentUnescaped(std::wstring_view text);

ComPtr<IHTMLElement> ElementById(IHTMLDocument2* document, std::wstring_view id);
ComPtr<IHTMLElement> FirstElementByTag(IHTMLDocument2* document, std::wstring_view tag);

// The first item of a collection whose name or id is the given one.
ComPtr<IDispatch> NamedItem(IHTMLElementCollection* collection, std::wstring_view name);

// The last form with this id, compared without case, and a form's first input of this name.
ComPtr<IHTMLFormElement> FormById(IHTMLDocument2* document, std::wstring_view id);
ComPtr<IHTMLInputElement> InputByName(IHTMLFormElement* form, std::wstring_view name);

// The main window of a frame element's frame, as the browser's events name it; null when it has none.
ComPtr<IWebBrowser2> BrowserOf(IHTMLFrameBase* frame);

CString TagName(IHTMLElement* element);
CString Attribute(IHTMLElement* element, std::wstring_view name);
CString InnerText(IHTMLElement* element);
CString InnerHTML(IHTMLElement* element);

// These answer E_POINTER for a null object.
HRESULT SetInnerHTML(IHTMLElement* element, std::wstring_view html);
HRESULT SetChecked(IHTMLInputElement* input, bool checked);
HRESULT SetFrameSource(IHTMLFrameBase* frame, std::wstring_view url);
} // namespace Html
