#include "content/DamAuthenticationInfo.h"

#include "content/DamRequest.h"
#include "platform/Text.h"

#include <algorithm>

namespace
{
CString JoinWithCommas(const std::vector<CString>& texts)
{
    CString joined;
    for (const CString& text : texts)
    {
        if (&text != &texts.front())
            joined += L',';
        joined += text;
    }
    return joined;
}

CString JsonString(std::wstring_view text)
{
    CString quoted = L"\"";
    for (const wchar_t character : text)
    {
        if (character == L'"' || character == L'\\')
            quoted += L'\\';
        if (character < L' ')
            quoted += FormatText(L"\\u%04x", character);
        else
            quoted += character;
    }
    return quoted + L'"';
}
} // namespace

CString CDamAuthenticationInfo::GetURL(const CString& tag) const
{
    const auto found = m_urls.find(tag);
    return found != m_urls.end() ? found->second : BuiltInContentURL(L"/services/IPService");
}

void CDamAuthenticationInfo::AddRootPath(const CString& group, const CString& name)
{
    if (const auto [entry, isNew] = m_rootPathsByGroup.try_emplace(group, name); !isNew)
        entry->second += L"," + name;
}

void CDamAuthenticationInfo::ClearRootCategories() noexcept
{
    m_rootCategoryNames.clear();
    m_rootPathsByGroup.clear();
}

CString CDamAuthenticationInfo::BuildFeaturesJSON(const std::vector<CString>& features)
{
    return L"\"features\":" + JsonString(JoinWithCommas(features)) + L',';
}

CString CDamAuthenticationInfo::BuildGroupJSON(const CString& group, const std::vector<CString>& features) const
{
    const auto paths = m_rootPathsByGroup.find(group);
    return FormatText(LR"({"name":%s,%s"rootPaths":%s})", JsonString(group), BuildFeaturesJSON(features),
                      JsonString(paths != m_rootPathsByGroup.end() ? paths->second : CString()));
}

CString CDamAuthenticationInfo::BuildEntitlementJSON() const
{
    std::vector<CString> mainFeatures;
    std::vector<CString> groups;
    for (const DamEntitlement& entitlement : m_entitlements)
    {
        if (entitlement.strGroup != m_strMainGroup)
        {
            groups.push_back(BuildGroupJSON(entitlement.strGroup, entitlement.features));
            continue;
        }
        for (const CString& feature : entitlement.features)
        {
            if (std::ranges::find(mainFeatures, feature) == mainFeatures.end())
                mainFeatures.push_back(feature);
        }
    }
    return FormatText(LR"({"maingroup":[%s],"groups":[%s]})", BuildGroupJSON(m_strMainGroup, mainFeatures),
                      JoinWithCommas(groups));
}
