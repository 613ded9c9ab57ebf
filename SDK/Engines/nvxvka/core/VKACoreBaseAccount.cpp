// A core's dealings with the account service.
#include "nvxvka/core/VKACoreBase.h"

#include "interfaces/IDAM.h"
#include "nvxvka/account/VKAOnlineWebServices.h"
#include "nvxvka/base/Logger.h"

namespace
{
// "Unknown clientside error" among the service's codes: here, that the core has no service to ask.
constexpr int kClientError = 1015;

// A sign-in only completes an identity that is known already, but its terms are always the latest.
void MergeSignIn(CVKAAccountInfo& account, const CVKAAccountInfo& answer)
{
    for (const auto field :
         {&CVKAAccountInfo::profileId, &CVKAAccountInfo::userId, &CVKAAccountInfo::hash, &CVKAAccountInfo::companyName})
    {
        if ((account.*field).IsEmpty())
            account.*field = answer.*field;
    }
    account.terms = answer.terms;
    account.authenticated = true;
}

void StoreErrorCode(int* errorCode, int code)
{
    if (errorCode)
        *errorCode = code;
}
} // namespace

IVKA_UIService* WVKACoreBase::SetOnlineWebServices(CVKAOnlineWebServices* services)
{
    m_webServices = services;
    return this;
}

// One object serves all cores, and takes its settings from the key of whichever core called last.
CVKAOnlineWebServices* WVKACoreBase::ServicesForProduct()
{
    if (m_webServices)
        m_webServices->SetRegistryPath(m_strRegPathName);
    return m_webServices;
}

CVKAAccountInfo WVKACoreBase::Account() const
{
    const std::lock_guard lock(m_mutex);
    return m_account;
}

int WVKACoreBase::SignInUser(const wchar_t* userId, const wchar_t* password, int* errorCode)
{
    CVKAOnlineWebServices* const services = ServicesForProduct();
    if (!services)
    {
        StoreErrorCode(errorCode, kClientError);
        return kVkaFailure;
    }

    CVKAAccountInfo answer;
    const int result = services->SignInUser(userId, password, LanguageCode(), answer);
    if (result != kVkaSuccess)
    {
        Log(LogLevel::Normal, L"Error SigninUser - Error code: %s Description: %s", answer.GetResultCode(),
            answer.GetResultDescription());
        StoreErrorCode(errorCode, answer.GetResultNumber());
        return result;
    }

    StoreErrorCode(errorCode, 0);
    const std::lock_guard lock(m_mutex);
    MergeSignIn(m_account, answer);
    IDAM::s_bForceRefresh = true;
    return kVkaSuccess;
}

bool WVKACoreBase::AuthenticateProfile(const Credentials& credentials, int* errorCode)
{
    CVKAOnlineWebServices* const services = ServicesForProduct();
    if (!services)
    {
        StoreErrorCode(errorCode, kClientError);
        return false;
    }

    CVKAAccountInfo answer;
    bool authenticated = false;
    if (!IsNullOrEmpty(credentials.userId))
    {
        authenticated = services->AuthenticateUser(credentials.userId, credentials.password, LanguageCode(),
                                                   Setting(HKEY_LOCAL_MACHINE, L"version"), answer);
    }
    else
    {
        // A sign-in stops at the first core that succeeds, so the hash may be the main core's.
        CVKAAccountInfo known = Account();
        if (known.hash.IsEmpty())
            known = ParentOrSelf().Account();
        answer.hash = known.hash;
        const CString profileId =
            IsNullOrEmpty(credentials.profileId) ? known.profileId : CString(credentials.profileId);
        authenticated = services->AuthenticateProfile(profileId, known.hash, LanguageCode(), answer);
    }

    StoreErrorCode(errorCode, authenticated ? 0 : answer.GetResultNumber());
    if (!authenticated)
        return false;
    const std::lock_guard lock(m_mutex);
    m_account = std::move(answer);
    IDAM::s_bForceRefresh = true;
    return true;
}

int WVKACoreBase::CreateAccount(const NewAccount& account)
{
    CVKAOnlineWebServices* const services = ServicesForProduct();
    if (!services)
        return kVkaFailure;
    return services->CreateAccount(account.userId, account.password, account.nickname, account.countryCode,
                                   account.languageCode, account.flags);
}

int WVKACoreBase::ReportTermsAccepted()
{
    if (!m_parent)
        return kVkaNoAccount;

    CVKAOnlineWebServices* const services = ServicesForProduct();
    const CVKAAccountInfo account = Account();
    if (!services || !services->AcceptedTOS(account.profileId, account.terms.currentVersion))
        return kVkaFailure;

    const std::lock_guard lock(m_mutex);
    m_account.MarkTermsAccepted();
    return kVkaSuccess;
}

void WVKACoreBase::RejectTermsOfService()
{
    const std::lock_guard lock(m_mutex);
    if (m_account.terms.acceptedVersion == m_account.terms.currentVersion)
        m_account.terms.acceptedVersion = 0;
}
