#pragma once

#include "CString.h"

#include <cstdint>
#include <map>
#include <vector>

// A group that the service has granted, with those of its features that are enabled. The client only relays these.
struct DamEntitlement
{
    CString strGroup;
    std::vector<CString> features;
};

// The tags under which the service names its addresses.
inline constexpr wchar_t kDefaultUrlTag[] = L"default";
inline constexpr wchar_t kCategoryUrlTag[] = L"GetCategoryXML";

// A session of the content library: who opened it, what the service answered, and which top-level categories each
// group may see. It is a plain value, and work that outlives a call takes a copy.
class CDamAuthenticationInfo
{
public:
    CString GetProfileId() const { return m_strProfileId; }
    CString GetUserNickname() const { return m_strUserNickname; }
    CString GetSubscriptionId() const { return m_strSubscriptionId; }
    CString GetLicenseId() const { return m_strLicenseId; }
    CString GetSessionKey() const { return m_strSessionKey; }
    CString GetMainGroup() const { return m_strMainGroup; }
    CString GetLanguageCode() const { return m_strLanguageCode; }

    void SetProfileId(CString id) noexcept { m_strProfileId = std::move(id); }
    void SetUserNickname(CString nickname) noexcept { m_strUserNickname = std::move(nickname); }
    void SetSubscriptionId(CString id) noexcept { m_strSubscriptionId = std::move(id); }
    void SetLicenseId(CString id) noexcept { m_strLicenseId = std::move(id); }
    void SetSessionKey(CString key) noexcept { m_strSessionKey = std::move(key); }
    void SetMainGroup(CString group) noexcept { m_strMainGroup = std::move(group); }
    void SetLanguageCode(CString code) noexcept { m_strLanguageCode = std::move(code); }

    // The session's time to live, in milliseconds.
    int64_t GetTTL() const noexcept { return m_nTTL; }
    void SetTTL(int64_t milliseconds) noexcept { m_nTTL = milliseconds; }

    // A tag without an address, and tags mind case, gives the built-in one.
    CString GetURL(const CString& tag) const;
    void SetURL(const CString& tag, CString url) { m_urls[tag] = std::move(url); }

    const std::vector<DamEntitlement>& GetEntitlements() const noexcept { return m_entitlements; }
    void AddEntitlement(DamEntitlement entitlement) { m_entitlements.push_back(std::move(entitlement)); }
    void ClearEntitlements() noexcept { m_entitlements.clear(); }

    // The names of the top-level categories: all of them, and for each group those open to it, joined by commas.
    const std::vector<CString>& GetRootCategoryNames() const noexcept { return m_rootCategoryNames; }
    const std::map<CString, CString>& GetRootPaths() const noexcept { return m_rootPathsByGroup; }
    void AddRootCategoryName(CString name) { m_rootCategoryNames.push_back(std::move(name)); }
    void AddRootPath(const CString& group, const CString& name);
    void ClearRootCategories() noexcept;

    // What a search tells the service about the groups: the main group's records as one entry, the others one by one.
    CString BuildEntitlementJSON() const;
    static CString BuildFeaturesJSON(const std::vector<CString>& features);

private:
    CString BuildGroupJSON(const CString& group, const std::vector<CString>& features) const;

    CString m_strProfileId;
    CString m_strUserNickname;
    CString m_strSubscriptionId;
    CString m_strLicenseId;
    CString m_strSessionKey;
    CString m_strMainGroup;
    int64_t m_nTTL = 0;
    std::map<CString, CString> m_urls;
    std::vector<CString> m_rootCategoryNames;
    std::vector<DamEntitlement> m_entitlements;
    std::map<CString, CString> m_rootPathsByGroup;
    CString m_strLanguageCode;
};
