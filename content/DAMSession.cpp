// Who the user is, and keeping the session fresh.
#include "content/DAM.h"

#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/core/VKACoreMap.h"

#include <algorithm>

namespace
{
// A session is renewed this early, so that it does not run out on a request's way to the service.
constexpr std::time_t kRenewalMarginSeconds = 30;
constexpr int kMillisecondsPerSecond = 1000;

// So much of a product id names the product, whatever its version.
constexpr int kProductFamilyLength = 2;

CString Expanded(WVKACoreBase& core, const CString& text) { return core.GetTokenReplacer()->ReplaceTokens(text); }

void Resolve(WVKACoreBase& core, CString& text) { text = Expanded(core, text); }
} // namespace

eVKA_FUNCTIONS_RETURN CDAM::Authenticate()
{
    return Guarded(kVkaFailure, [&] {
        const NVXVKA::CVKAPerformanceLogger scope(L"DM:DAuth");
        WVKACoreBase* const mainCore = m_cores.GetMainCore();
        if (!mainCore)
            return kVkaFailure;

        if (s_bForceRefresh.exchange(false) || !m_pActiveCore)
            ResolveIdentity(*mainCore);
        if (std::time(nullptr) <= m_tSessionExpiry)
            return kVkaSuccess;

        const eVKA_FUNCTIONS_RETURN result =
            m_bProductMode ? AuthenticateProduct(m_strProductLicenseId, m_strSourceId, m_strMajorVersion)
                           : AuthenticateGroup(m_strProfileId, m_strSubscriptionId, m_strLicenseId, m_strMajorVersion);
        Log(LogLevel::Normal, L"DAuth:refresh sessionkey:***");
        return result;
    });
}

void CDAM::ResolveIdentity(WVKACoreBase& mainCore)
{
    Log(LogLevel::Normal, L"DAuth:refresh started");

    // The session so far, and what was found with it, may be somebody else's: neither outlives a failed renewal.
    m_pActiveCore = nullptr;
    m_tSessionExpiry = 0;
    m_webServices.ForgetLastSearch();

    m_strProfileId = L"<profileid>";
    m_strSubscriptionId = L"<subscriptionid>";
    for (CString* text : {&m_strProductLicenseId, &m_strSourceId, &m_strMajorVersion})
        Resolve(mainCore, *text);
    m_webServices.SetSecondText(m_strProductLicenseId);
    m_authInfo.SetLanguageCode(Expanded(mainCore, L"<LangCode>"));

    const std::vector<WVKACoreBase*> cores = m_cores.GetAllCores();
    const auto subscribed = std::ranges::find_if(cores, [&](WVKACoreBase* core) { return ResolveSubscription(*core); });
    m_bProductMode = subscribed == cores.end();

    // An answer without a nickname leaves the one that there is, which must not be another user's.
    if (m_authInfo.GetProfileId() != m_strProfileId)
        m_authInfo.SetUserNickname({});
    m_authInfo.SetProfileId(m_strProfileId);
    m_authInfo.SetSubscriptionId(m_bProductMode ? CString() : m_strSubscriptionId);
    m_authInfo.SetLicenseId(m_bProductMode ? m_strProductLicenseId : m_strLicenseId);

    WVKACoreBase& active = m_bProductMode ? mainCore : **subscribed;
    m_webServices.SetRegistryPath(active.RegPathName());
    m_pActiveCore = &active;
}

// Whether, with this core's answers, the user has an account and a subscription.
bool CDAM::ResolveSubscription(WVKACoreBase& core)
{
    Resolve(core, m_strProfileId);
    if (m_strProfileId.IsEmpty())
        return false;

    Resolve(core, m_strSubscriptionId);
    Resolve(core, m_strLicenseId);
    return !m_strSubscriptionId.IsEmpty() && !m_strLicenseId.IsEmpty();
}

eVKA_FUNCTIONS_RETURN CDAM::AuthenticateGroup(const wchar_t* profileId, const wchar_t* subscriptionId,
                                              const wchar_t* licenseId, const wchar_t* productVersion)
{
    return Guarded(kVkaFailure, [&] {
        const NVXVKA::CVKAPerformanceLogger scope(L"DM:DAG");
        const WVKACoreBase* const mainCore = m_cores.GetMainCore();
        const CString family = mainCore ? CString(mainCore->ProductId().Left(kProductFamilyLength)) : CString();
        return NoteExpiry(m_webServices.DAMAuthenticateGroup(profileId, subscriptionId, licenseId, m_authInfo,
                                                             productVersion, family));
    });
}

eVKA_FUNCTIONS_RETURN CDAM::AuthenticateProduct(const wchar_t* licenseId, const wchar_t* sourceId,
                                                const wchar_t* productVersion)
{
    return Guarded(kVkaFailure, [&] {
        const NVXVKA::CVKAPerformanceLogger scope(L"DM:DAP");
        return NoteExpiry(m_webServices.DAMAuthenticateProduct(licenseId, sourceId, m_authInfo, productVersion));
    });
}

// Passes the result on.
eVKA_FUNCTIONS_RETURN CDAM::NoteExpiry(eVKA_FUNCTIONS_RETURN authentication) noexcept
{
    if (authentication == kVkaSuccess)
        m_tSessionExpiry = std::time(nullptr) + m_authInfo.GetTTL() / kMillisecondsPerSecond - kRenewalMarginSeconds;
    return authentication;
}

CString CDAM::CategoryURL() const { return Expanded(*m_pActiveCore, m_authInfo.GetURL(kCategoryUrlTag)); }
