// The browser's document object model with owned results. Null objects are accepted everywhere, and what a page
// lacks or the browser refuses is a null or empty result.
#pragma once

#include "CString.h"
#include "platform/Com.h"

#include <exdisp.h>
#include <mshtml.h>

#include <string_view>

namespace Html
{
ComPtr<IHTMLDocument2> DocumentOf(IWebBrowser2* frame);
CString LocationOf(IWebBrowser2* frame);
CString Title(IHTMLDocument2* document);

// Whether a location, as a URL or a path, is a file on a drive. A file on a network share is not.
bool IsLocalFile(std::wstring_view location);

ComPtr<IHTMLElement> ElementById(IHTMLDocument2* document, std::wstring_view id);
ComPtr<IHTMLElement> FirstElementByTag(IHTMLDocument2* document, std::wstring_view tag);

// The first item of a collection whose name or id is the given one.
ComPtr<IDispatch> NamedItem(IHTMLElementCollection* collection, std::wstring_view name);

// The last form with this id, compared without case, and a form's first input of this name.
ComPtr<IHTMLFormElement> FormById(IHTMLDocument2* document, std::wstring_view id);
ComPtr<IHTMLInputElement> InputByName(IHTMLFormElement* form, std::wstring_view name);

CString TagName(IHTMLElement* element);
CString Attribute(IHTMLElement* element, std::wstring_view name);
CString InnerText(IHTMLElement* element);
CString InnerHTML(IHTMLElement* element);

// These answer E_POINTER for a null object.
HRESULT SetInnerHTML(IHTMLElement* element, std::wstring_view html);
HRESULT SetChecked(IHTMLInputElement* input, bool checked);
HRESULT SetFrameSource(IHTMLFrameBase* frame, std::wstring_view url);
} // namespace Html
