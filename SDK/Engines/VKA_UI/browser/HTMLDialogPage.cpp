// The dialog's reach into its page: data, elements and script.
#include "VKA_UI/browser/HTMLDialog.h"

#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "platform/Text.h"
#include "VKA_UI/browser/Html.h"

#include <algorithm>

namespace
{
struct ScriptFunction
{
    ComPtr<IDispatch> script;
    DISPID id = DISPID_UNKNOWN;
};

// A document that is closing may answer its script with success and no object.
HRESULT FindMember(IDispatch* object, const wchar_t* name, DISPID& id)
{
    if (!object)
        return E_POINTER;
    const Bstr text(OrEmpty(name));
    LPOLESTR names[] = {text.Get()};
    return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
}

HRESULT FindFunction(IHTMLDocument2* document, const wchar_t* name, ScriptFunction& function)
{
    const HRESULT result = document->get_Script(function.script.Put());
    if (FAILED(result))
        return result;

    return FindMember(function.script, name, function.id);
}

Variant Member(IDispatch* object, DISPID id, WORD kind)
{
    Variant value;
    DISPPARAMS none{};
    object->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &none, value.Put(), nullptr, nullptr);
    return value;
}

// The script engine shows the source of a function that a script wrote, and "[native code]" for its own and for those
// of the browser. A member of the browser that is no script object at all, or whose text cannot be read, is not the
// page's either.
bool IsOwnFunction(const ScriptFunction& function)
{
    const Variant value = Member(function.script, function.id, DISPATCH_PROPERTYGET);
    if (value.vt != VT_DISPATCH || !value.pdispVal)
        return false;

    DISPID toString = DISPID_UNKNOWN;
    if (FAILED(FindMember(value.pdispVal, L"toString", toString)))
        return false;
    const Variant source = Member(value.pdispVal, toString, DISPATCH_METHOD);
    const std::wstring_view text = source.vt == VT_BSTR && source.bstrVal ? source.bstrVal : L"";
    return Trimmed(text).starts_with(L"function") && text.find(L"[native code]") == text.npos;
}
} // namespace

void CVKAHTMLDialog::ReadPageData(IWebBrowser2* frame)
{
    auto element = GetElementById(frame, L"vka_data_override");
    if (!element)
        element = GetElementById(frame, L"vka_data");
    if (element)
        ParseDialogParameters(Html::InnerText(element));
}

void CVKAHTMLDialog::ParseDialogParameters(std::wstring_view text)
{
    m_pageData.clear();
    for (size_t colon = text.find(L':'); colon != text.npos; colon = text.find(L':'))
    {
        const std::wstring_view name = Trimmed(text.substr(0, colon));
        text.remove_prefix(std::min(text.find_first_not_of(L' ', colon + 1), text.size()));

        const std::wstring_view word = text.substr(0, text.find(L' '));
        const std::wstring_view value = word.substr(0, word.find_last_not_of(kWhiteSpace) + 1);
        if (value.empty())
            return;
        m_pageData[name] = value;
        text.remove_prefix(word.size());
    }
}

CString CVKAHTMLDialog::GetPageData(const CString& name) const
{
    const auto found = m_pageData.find(name);
    return found == m_pageData.end() ? CString() : found->second;
}

ComPtr<IHTMLElement> CVKAHTMLDialog::GetElementById(std::wstring_view id) const
{
    if (!m_document)
        return nullptr;

    auto element = Html::ElementById(m_document, id);
    if (!element && m_lastFrame)
        element = GetElementById(m_lastFrame, id);
    if (!element)
        Log(LogLevel::Normal, L"GetElementById - Failed to get the element: %s", CString(id));
    return element;
}

ComPtr<IHTMLElement> CVKAHTMLDialog::GetElementById(IWebBrowser2* frame, std::wstring_view id)
{
    auto element = Html::ElementById(Html::DocumentOf(frame), id);
    if (!element)
        Log(LogLevel::Normal, L"GetElementById (2) - Failed to get the element: %s", CString(id));
    return element;
}

ComPtr<IHTMLElement> CVKAHTMLDialog::GetElementByTagName(std::wstring_view tag) const
{
    return Html::FirstElementByTag(m_document, tag);
}

bool CVKAHTMLDialog::SetElementInnerHTML(std::wstring_view id, std::wstring_view html)
{
    const auto element = GetElementById(id);
    Html::SetInnerHTML(element, html);
    return element != nullptr;
}

ComPtr<IHTMLFrameBase> CVKAHTMLDialog::GetIFrameElement() const
{
    ComPtr<IHTMLElementCollection> all;
    if (m_document)
        m_document->get_all(all.Put());
    const auto item = Html::NamedItem(all, L"Content");
    auto frame = QueryAs<IHTMLFrameBase>(item);
    if (!frame)
        Log(LogLevel::Normal, L"GetIFrameElement - %u", (all ? 1U : 0U) + (item ? 1U : 0U));
    return frame;
}

void CVKAHTMLDialog::SetFrameDocument(IHTMLDocument2* document) noexcept { m_frameDocument = document; }

HRESULT CVKAHTMLDialog::CallScript(const wchar_t* function, const VARIANT* argument, VARIANT* result)
{
    const auto alive = KeepAlive();
    return Guarded(E_FAIL, [&] { return InvokeScript(function, argument, result, false); });
}

HRESULT CVKAHTMLDialog::CallPageScript(const wchar_t* function, const VARIANT* argument, VARIANT* result)
{
    const auto alive = KeepAlive();
    return Guarded(E_FAIL, [&] { return InvokeScript(function, argument, result, true); });
}

HRESULT CVKAHTMLDialog::InvokeScript(const wchar_t* name, const VARIANT* argument, VARIANT* result, bool pageOwnOnly)
{
    const ComPtr<IHTMLDocument2> document = m_document && m_scriptFrame ? Html::DocumentOf(m_scriptFrame) : m_document;
    if (!document)
        return S_OK;

    ScriptFunction function;
    HRESULT found = FindFunction(document, name, function);
    if (FAILED(found) && m_frameDocument)
        found = FindFunction(m_frameDocument, name, function);
    if (FAILED(found))
        return pageOwnOnly ? kNotOwnFunction : found;
    if (pageOwnOnly && !IsOwnFunction(function))
        return kNotOwnFunction;

    Variant copy = argument ? Variant(*argument) : Variant();
    DISPPARAMS arguments{argument ? &copy : nullptr, nullptr, argument ? 1U : 0U, 0};
    return function.script->Invoke(function.id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &arguments, result,
                                   nullptr, nullptr);
}
