#include "VKA_UI/windows/ResourceCenterData.h"

#include "nvxvka/base/Escape.h"
#include "nvxvka/base/TextHelpers.h"
#include "platform/Dom.h"
#include "platform/Text.h"

#include <shlwapi.h>

namespace
{
constexpr wchar_t kSeparator[] = L"|";
constexpr const wchar_t* kShortFormNames[] = {L"subtypelevel1", L"subtypelevel2", L"msgid"};

// The page puts this one into an address as it is.
constexpr wchar_t kEscapedParameter[] = L"ExtTabUrlParameters";

CString WithoutQuotes(std::wstring_view value)
{
    if (!value.starts_with(L'"') || !value.ends_with(L'"'))
        return value;
    return value.size() < 2 ? std::wstring_view() : value.substr(1, value.size() - 2);
}

CString EscapedForUrl(const CString& text)
{
    // A character is three bytes of UTF-8 at most, and each of them takes three characters.
    constexpr DWORD kGreatestGrowth = 9;
    DWORD size = kGreatestGrowth * text.GetLength() + 1;
    std::wstring escaped(size, L'\0');
    const HRESULT result = UrlEscapeW(text, escaped.data(), &size, URL_ESCAPE_SEGMENT_ONLY | URL_ESCAPE_PERCENT);
    return SUCCEEDED(result) ? escaped.c_str() : L"";
}
} // namespace

void CResourceCenterData::ParseParameters(const wchar_t* text)
{
    const CString items = OrEmpty(text);
    if (items.Find(L'=') >= 0)
        ParseNamedItems(items);
    else
        ParseShortForm(items);
}

void CResourceCenterData::ParseNamedItems(const CString& text)
{
    WStringTokenizer items(text, kSeparator);
    for (CString item; items.NextToken(item);)
    {
        const int equals = item.Find(L'=');
        if (equals <= 0)
            continue;
        const CString name = item.Left(equals);
        const CString value = WithoutQuotes(item.Mid(equals + 1));
        m_parameters[name] = name == kEscapedParameter ? EscapedForUrl(value) : value;
    }
}

void CResourceCenterData::ParseShortForm(const CString& text)
{
    WStringTokenizer items(text, kSeparator);
    for (const wchar_t* name : kShortFormNames)
    {
        if (CString item; items.NextToken(item) && !Trimmed(item).empty())
            m_parameters[name] = Trimmed(item);
    }
}

bool CResourceCenterData::LoadFromFile(const wchar_t* path)
{
    const IXMLDOMDocument2Ptr document = IsNullOrEmpty(path) ? nullptr : Dom::ParseFile(path);
    if (!document)
        return false;

    for (const IXMLDOMNodePtr& item : Dom::SelectNodes(document, L"/rc_datas/rc_data"))
    {
        if (const CString name = Dom::Attribute(item, L"name"); !name.IsEmpty())
            m_parameters[name] = Dom::Attribute(item, L"value");
    }
    return true;
}

CString CResourceCenterData::ToXml() const
{
    CString items;
    for (const auto& [name, value] : m_parameters)
        items += FormatText(L"<rc_data name=\"%s\" value=\"%s\" />", EscapeXmlText(name), EscapeXmlText(value));
    return FormatText(L"<rc_datas>%s</rc_datas>", items);
}

CString CResourceCenterData::ToParameterString() const
{
    CString items;
    for (const auto& [name, value] : m_parameters)
        items += FormatText(L"%s=\"%s\"", name, value) + kSeparator;
    return items;
}

CString CResourceCenterData::GetParameter(const CString& name) const
{
    const auto found = m_parameters.find(name);
    return found != m_parameters.end() ? found->second : CString();
}
