#include "VKA_UI/browser/Html.h"

#include "platform/Text.h"

#include <shlwapi.h>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace
{
constexpr DWORD kLongestPath = 32'768;

template <typename Object>
CString TextProperty(Object* object, HRESULT (STDMETHODCALLTYPE Object::*get)(BSTR*))
{
    Bstr text;
    if (object)
        (object->*get)(text.Put());
    return text.View();
}

ComPtr<IDispatch> ItemAt(IHTMLElementCollection* collection, int index)
{
    ComPtr<IDispatch> item;
    if (collection)
        collection->item(Variant(index), Variant(0), item.Put());
    return item;
}

bool StartsWithDrive(std::wstring_view path) noexcept
{
    return path.size() > 2 && IsCharAlphaW(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

// A name cannot hold a "?", and in a URL a "#" that is part of one is escaped.
size_t EndOfPath(std::wstring_view location)
{
    return StartsWithNoCase(location, L"file:") ? location.find_first_of(L"?#") : location.find(L'?');
}
} // namespace

namespace Html
{
ComPtr<IHTMLDocument2> DocumentOf(IWebBrowser2* frame)
{
    ComPtr<IDispatch> document;
    if (frame)
        frame->get_Document(document.Put());
    return QueryAs<IHTMLDocument2>(document);
}

CString LocationOf(IWebBrowser2* frame) { return TextProperty<IWebBrowser>(frame, &IWebBrowser::get_LocationURL); }

CString Title(IHTMLDocument2* document) { return TextProperty(document, &IHTMLDocument2::get_title); }

bool IsLocalFile(std::wstring_view location)
{
    for (const std::wstring_view scheme : {L"file:///", L"file://"})
    {
        if (StartsWithNoCase(location, scheme))
            return StartsWithDrive(location.substr(scheme.size()));
    }
    return StartsWithDrive(location);
}

std::optional<CString> FilePathOf(std::wstring_view location)
{
    if (!IsLocalFile(location))
        return std::nullopt;
    if (!StartsWithNoCase(location, L"file:"))
        return CString(location.substr(0, EndOfPath(location)));

    const CString url(location.substr(0, EndOfPath(location)));
    std::vector<wchar_t> path(kLongestPath);
    DWORD length = kLongestPath;
    if (FAILED(PathCreateFromUrlW(url, path.data(), &length, 0)) || !IsLocalFile(path.data()))
        return std::nullopt;
    return CString(path.data());
}

CString QueryOf(std::wstring_view location)
{
    const size_t end = EndOfPath(location);
    return end == location.npos ? CString() : CString(location.substr(end));
}

CString Resolved(std::wstring_view location, std::wstring_view address)
{
    const CString relative(address);
    if (PathIsURLW(relative) || IsLocalFile(address))
        return relative;

    std::vector<wchar_t> base(kLongestPath);
    DWORD length = kLongestPath;
    if (const std::optional<CString> path = FilePathOf(location);
        !path || FAILED(UrlCreateFromPathW(*path, base.data(), &length, 0)))
        std::ranges::copy(location.substr(0, kLongestPath - 1), base.begin());

    std::vector<wchar_t> resolved(kLongestPath);
    length = kLongestPath;
    return SUCCEEDED(UrlCombineW(base.data(), relative, resolved.data(), &length, 0)) ? CString(resolved.data())
                                                                                      : relative;
}

bool IsFileAddress(std::wstring_view address)
{
    for (const std::wstring_view wrapper : {L"mhtml:", L"view-source:"})
    {
        if (StartsWithNoCase(address, wrapper))
            return IsFileAddress(address.substr(wrapper.size()));
    }
    constexpr std::wstring_view kFileSchemes[] = {L"file:", L"res:", L"its:", L"ms-its:", L"mk:"};
    return std::ranges::any_of(kFileSchemes,
                               [&](std::wstring_view scheme) { return StartsWithNoCase(address, scheme); }) ||
           StartsWithDrive(address) || address.starts_with(L"\\\\");
}

bool IsWebAddress(std::wstring_view address)
{
    return StartsWithNoCase(address, L"http://") || StartsWithNoCase(address, L"https://");
}

bool IsPlainAddress(std::wstring_view address)
{
    return std::ranges::none_of(
        address, [](wchar_t character) { return character == L'"' || iswspace(character) || iswcntrl(character); });
}

std::optional<CString> PercentUnescaped(std::wstring_view text)
{
    std::wstring buffer(text);
    if (text.find(L'%') != text.npos && FAILED(UrlUnescapeW(buffer.data(), nullptr, nullptr, URL_UNESCAPE_INPLACE)))
        return std::nullopt;
    return CString(buffer.c_str());
}

ComPtr<IHTMLElement> ElementById(IHTMLDocument2* document, std::wstring_view id)
{
    ComPtr<IHTMLElement> element;
    if (const auto finder = QueryAs<IHTMLDocument3>(document))
        finder->getElementById(Bstr(id), element.Put());
    return element;
}

ComPtr<IHTMLElement> FirstElementByTag(IHTMLDocument2* document, std::wstring_view tag)
{
    ComPtr<IHTMLElementCollection> elements;
    if (const auto finder = QueryAs<IHTMLDocument3>(document))
        finder->getElementsByTagName(Bstr(tag), elements.Put());
    return QueryAs<IHTMLElement>(ItemAt(elements, 0));
}

ComPtr<IDispatch> NamedItem(IHTMLElementCollection* collection, std::wstring_view name)
{
    ComPtr<IDispatch> item;
    if (collection)
        collection->item(Variant(name), Variant(0), item.Put());
    return item;
}

ComPtr<IHTMLFormElement> FormById(IHTMLDocument2* document, std::wstring_view id)
{
    ComPtr<IHTMLElementCollection> forms;
    long count = 0;
    if (document && SUCCEEDED(document->get_forms(forms.Put())) && forms)
        forms->get_length(&count);

    while (count-- > 0)
    {
        const auto form = QueryAs<IHTMLElement>(ItemAt(forms, count));
        if (form && EqualsNoCase(TextProperty(form.Get(), &IHTMLElement::get_id), id))
            return QueryAs<IHTMLFormElement>(form);
    }
    return nullptr;
}

ComPtr<IHTMLInputElement> InputByName(IHTMLFormElement* form, std::wstring_view name)
{
    ComPtr<IDispatch> item;
    if (form)
        form->item(Variant(name), Variant(0), item.Put());
    return QueryAs<IHTMLInputElement>(item);
}

// Some frame elements answer for their frame's browser themselves; the frame's window always can.
ComPtr<IWebBrowser2> BrowserOf(IHTMLFrameBase* frame)
{
    if (auto browser = QueryAs<IWebBrowser2>(frame))
        return browser;
    ComPtr<IHTMLWindow2> window;
    if (const auto frame2 = QueryAs<IHTMLFrameBase2>(frame))
        frame2->get_contentWindow(window.Put());
    ComPtr<IWebBrowser2> browser;
    if (const auto services = QueryAs<IServiceProvider>(window))
        services->QueryService(IID_IWebBrowserApp, IID_IWebBrowser2, browser.PutVoid());
    return browser;
}

CString TagName(IHTMLElement* element) { return TextProperty(element, &IHTMLElement::get_tagName); }

CString Attribute(IHTMLElement* element, std::wstring_view name)
{
    Variant value;
    if (element)
        element->getAttribute(Bstr(name), 0, value.Put());
    return VariantToText(value);
}

CString InnerText(IHTMLElement* element) { return TextProperty(element, &IHTMLElement::get_innerText); }

CString InnerHTML(IHTMLElement* element) { return TextProperty(element, &IHTMLElement::get_innerHTML); }

HRESULT SetInnerHTML(IHTMLElement* element, std::wstring_view html)
{
    return element ? element->put_innerHTML(Bstr(html)) : E_POINTER;
}

HRESULT SetChecked(IHTMLInputElement* input, bool checked)
{
    return input ? input->put_checked(checked ? VARIANT_TRUE : VARIANT_FALSE) : E_POINTER;
}

HRESULT SetFrameSource(IHTMLFrameBase* frame, std::wstring_view url)
{
    return frame ? frame->put_src(Bstr(url)) : E_POINTER;
}
} // namespace Html
