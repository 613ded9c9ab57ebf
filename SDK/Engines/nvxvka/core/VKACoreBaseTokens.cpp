// The values that a core gives to the built-in tokens.
#include "nvxvka/core/VKACoreBase.h"

#include "Addresses.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/base/System.h"
#include "nvxvka/core/VKACoreMap.h"

namespace
{
constexpr int kNoTrigger = -1;

// Counts too are written as signed numbers, so the largest one reads "-1".
WStringEx Number(int value) { return std::to_wstring(value); }

// The first so many dot-separated numbers of a version; all of it when it has no more.
WStringEx LeadingNumbers(const WStringEx& version, int count)
{
    int dot = version.Find(L'.');
    for (int found = 1; found < count && dot > 0; ++found)
        dot = version.Find(L'.', dot + 1);
    return dot > 0 ? version.Left(dot) : version;
}

WStringEx OsVersion()
{
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    DWORD platform = 0;
    return GetOSVersion(major, minor, build, platform) ? FormatText(L"%d.%d", major, minor) : CString();
}

WStringEx FileUrl(WStringEx path)
{
    path.Replace(L'\\', L'/');
    return L"file:///" + path;
}

// No result for a token that is not the account's.
std::optional<WStringEx> AccountField(const CVKAAccountInfo& account, TokenId id)
{
    switch (id)
    {
    case TokenId::ProfileID: return account.profileId;
    case TokenId::UserID: return account.userId;
    case TokenId::EmailStatus: return Number(static_cast<int>(account.emailConfirmation));
    case TokenId::CompanyName: return account.companyName;
    case TokenId::UserNickname: return account.nickname;
    case TokenId::UserScore: return std::to_wstring(account.score);
    case TokenId::TOSDaysRemaining: return Number(account.terms.daysRemaining);
    case TokenId::TOSAcceptedVersion: return Number(account.terms.acceptedVersion);
    case TokenId::TOSCurrentVersion: return Number(account.terms.currentVersion);
    case TokenId::TOSAccepted: return L"1";
    default: return std::nullopt;
    }
}
} // namespace

bool WVKACoreBase::ReplaceTokens(wchar_t* buffer, int* length, const wchar_t* /*key*/)
{
    return buffer && length && m_tokenReplacer.ReplaceTokensInBuffer(buffer, buffer, *length);
}

bool WVKACoreBase::GetTokenValue(TokenId id, WStringEx& value)
{
    std::optional<WStringEx> own = ProductToken(id);
    if (!own)
        own = AccountToken(id);
    if (!own)
        return GetNextProviderValue(id, value);

    value = std::move(*own);
    return true;
}

std::optional<WStringEx> WVKACoreBase::ProductToken(TokenId id)
{
    const auto version = [this] { return Setting(HKEY_LOCAL_MACHINE, L"version"); };
    switch (id)
    {
    case TokenId::ProductTitle: return ProductTitle();
    case TokenId::License: return m_license;
    case TokenId::ProductID: return m_productId;
    case TokenId::FeatureID: return m_productKey;
    case TokenId::IsProduct: return m_parent ? L"0" : L"1";
    case TokenId::SourceID: return Setting(HKEY_LOCAL_MACHINE, L"SourceID");
    case TokenId::ParentSourceID: return ParentOrSelf().Setting(HKEY_LOCAL_MACHINE, L"SourceID");
    case TokenId::Version: return version();
    case TokenId::MajorVersion: return LeadingNumbers(version(), 1);
    case TokenId::MajorAndMinorVersion: return LeadingNumbers(version(), 2);
    case TokenId::LangPath: return m_languageFolder;
    case TokenId::LangCode: return LanguageCode();
    case TokenId::Storage: return FileUrl(m_storage.GetWorkflowFolderOrCommon());

    case TokenId::TotalLaunchCount: return Number(static_cast<int>(m_totalLaunchCount));
    case TokenId::DaysSinceFirstLaunch: return DaysSinceFirstLaunch();
    case TokenId::DaysSinceLastLaunch: return m_daysSinceLastLaunch;
    case TokenId::RuntimeEvent: return Number(static_cast<int>(m_runtimeEvent));
    case TokenId::Trigger: return Number(kNoTrigger);

    case TokenId::ServerData: return GetServerDataQueryString(m_strRegPathName);
    case TokenId::IbrTrackingID: return ParentOrSelf().Setting(HKEY_CURRENT_USER, L"ibrtrackingid");
    case TokenId::NuvixComServer: return WebSite();
    case TokenId::SubscriptionID: return WStringEx();
    case TokenId::MachineID: return GetComputerNameString();
    case TokenId::OSVersion: return OsVersion();
    default: return std::nullopt;
    }
}

std::optional<WStringEx> WVKACoreBase::AccountToken(TokenId id) const
{
    const CVKAAccountInfo account = Account();
    std::optional<WStringEx> own = AccountField(account, id);

    // The map asks the cores that it has filed under a key, so none of them may ask back, with a parent or without.
    if (!own || m_parent || !m_productKey.IsEmpty())
        return own;

    // The main core speaks for the secondary ones first. But one that nobody has signed in to gives "0" for every
    // number, and that must not hide the main core's own account. Each token comes from the same one account, also
    // where that account's value is empty.
    if (account.authenticated && !m_map.IsAnySecondarySignedIn())
        return own;
    WStringEx value;
    m_map.GetTokenValue(id, value);
    return value;
}

WStringEx WVKACoreBase::WebSite() const
{
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    {
        if (WStringEx address = Setting(root, L"NuvixComServerURL"); !address.IsEmpty())
            return address;
    }
    return Addresses::kWebSite;
}
