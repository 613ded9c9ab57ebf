// The parts of a request. The first three are also the documents that messages are targeted by.
#include "dimsgux/server/MsgUtil.h"

#include "dimsgux/store/MsgPolicy.h"
#include "nvxvka/base/Escape.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/base/System.h"
#include "nvxvka/net/CommunicationDump.h"

namespace
{
constexpr DWORD kConnectivityWaitMs = 3000;
constexpr DWORD kLatestRequestVersion = 3;
constexpr int kCountryNameRoom = 255;

const wchar_t* TrueOrFalse(bool value) { return value ? L"true" : L"false"; }

WStringEx EscapedToken(const WTokenReplacer& tokens, const wchar_t* token)
{
    return EscapeXmlText(tokens.ReplaceTokens(token));
}

CString BuildLicenseInfo(const WTokenReplacer& tokens, DWORD launches)
{
    return FormatText(L"<licenseinfo licenseid=\"%s\" sourceid=\"%s\" productid=\"%s\" version=\"%s\" langcode=\"%s\" "
                      L"launches=\"%u\" />\n",
                      EscapedToken(tokens, L"<License>"), EscapedToken(tokens, L"<SourceID>"),
                      EscapedToken(tokens, L"<ProductID>"), EscapedToken(tokens, L"<Version>"),
                      EscapedToken(tokens, L"<LangCode>"), launches);
}

CString FullOsVersion()
{
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    DWORD platform = 0;
    return GetOSVersion(major, minor, build, platform) ? FormatText(L"%d.%d.%d.%d", major, minor, build, platform)
                                                       : CString();
}

CString UserCountry()
{
    wchar_t name[kCountryNameRoom];
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, name, kCountryNameRoom) != 0 ? name : L"";
}

DWORD RequestVersion(const CString& baseKey)
{
    return RegReadDWord(HKEY_LOCAL_MACHINE, baseKey, L"RequestVersion").value_or(kLatestRequestVersion);
}

bool IsKnownVersion(DWORD version) { return version >= 1 && version <= kLatestRequestVersion; }

CString BuildFilter(const wchar_t* type, const wchar_t* value)
{
    return FormatText(L"<filter type=\"%s\" value=\"%s\" />\n", type, value);
}

// The server is always asked for everything: the merge finds out what is new.
CString BuildTimestampFilter() { return BuildFilter(L"timestamp", L"0"); }

CString BuildMsgTypeFilter() { return BuildFilter(L"msgtype", L"Update"); }

// Has the server target the messages as if the request came from elsewhere.
CString BuildOverride(const CString& baseKey)
{
    constexpr struct
    {
        const wchar_t* setting;
        const wchar_t* type;
    } kOverrides[] = {{L"CountryCodeOverride", L"countrycode"}, {L"IPAddressOverride", L"ipaddress"}};

    for (const auto& [setting, type] : kOverrides)
    {
        if (const CString value = ReadWebSetting(baseKey, setting); !value.IsEmpty())
            return FormatText(L"<override type=\"%s\" value=\"%s\" />\n", type, EscapeXmlText(value));
    }
    return {};
}
} // namespace

namespace NVXVKA
{
bool CMsgUtil::RefreshTokenReplacers()
{
    m_replacers.clear();
    for (WVKACoreBase* core : AllCores())
        m_replacers.push_back(core->GetTokenReplacer());
    return !m_replacers.empty();
}

WStringEx CMsgUtil::BuildProductManifest(const CString& baseKey) const
{
    const DWORD launches = GetLaunchCount(baseKey);
    WStringEx products;
    for (const WTokenReplacer* tokens : m_replacers)
        products += BuildLicenseInfo(*tokens, launches);

    const CString requestId =
        m_requestId.IsEmpty() ? CString() : FormatText(L" requestid=\"%s\"", EscapeXmlText(m_requestId));
    return FormatText(L"<productmanifest version=\"1\"%s>\n  <licenseinfolist>\n\t  %s  </licenseinfolist>\n "
                      L"</productmanifest>",
                      requestId, products);
}

WStringEx CMsgUtil::BuildSystemInfo()
{
    const CVKAPerformanceLogger timer(L"MU::USI:BSI");
    WaitForConnectivityCheck(kConnectivityWaitMs);

    const bool autoUpdate = CMsgPolicy(Core()->GetMsgPolicyStore()).IsAutoUpdateAllowed();
    m_autoUpdateAllowed = autoUpdate;
    return FormatText(
        L"<systeminfo version=\"1\" online=\"%s\" os_version=\"%s\" countrycode=\"%s\" autoupdate=\"%s\" />\n",
        TrueOrFalse(m_online), FullOsVersion(), EscapeXmlText(UserCountry()), TrueOrFalse(autoUpdate));
}

WStringEx CMsgUtil::BuildUserInfo() const
{
    const WTokenReplacer& tokens = *m_replacers.front();
    return FormatText(
        L"<userinfo version=\"1\" profileid=\"%s\" companyname=\"%s\" nickname= \"%s\" userscore= \"%s\" />\n",
        EscapedToken(tokens, L"<ProfileID>"), EscapedToken(tokens, L"<companyname>"),
        EscapedToken(tokens, L"<usernickname>"), EscapedToken(tokens, L"<userscore>"));
}

WStringEx CMsgUtil::BuildMultipart(const CString& baseKey, const CString& items)
{
    const std::lock_guard lock(m_clientLock);
    RefreshTokenReplacers();
    return FormatText(L"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<multipart>\n%s\n%s\n%s\n%s\n</multipart>",
                      BuildProductManifest(baseKey), BuildSystemInfo(), BuildUserInfo(), items);
}

WStringEx CMsgUtil::BuildMessagesRequest(bool fullRequest) const
{
    const WStringEx baseKey = GetBaseKeyPath();
    const DWORD version = RequestVersion(baseKey);
    if (!IsKnownVersion(version))
        return {};

    const bool updatesOnly = m_requestKind == MessageTypeFilter::Updates && !fullRequest;
    return FormatText(L"<request version=\"%u\" type=\"messages\">\n%s%s%s</request>\n", version,
                      BuildTimestampFilter(), updatesOnly ? BuildMsgTypeFilter() : CString(), BuildOverride(baseKey));
}

WStringEx CMsgUtil::BuildPreloadRequest() const
{
    const DWORD version = RequestVersion(GetBaseKeyPath());
    if (!IsKnownVersion(version))
        return {};

    // This item has no version 2.
    return FormatText(L"<request version=\"%u\" type=\"preload_messages\" />\n", version == 2 ? 1 : version);
}

void CMsgUtil::UpdateProductManifest()
{
    const std::lock_guard lock(m_clientLock);
    if (!RefreshTokenReplacers())
        return;
    const WStringEx manifest = BuildProductManifest(GetBaseKeyPath());
    m_handler.SetProductManifest(manifest);
    Core()->GetMsgPolicyStore()->SetConditionDocument(manifest);
}

void CMsgUtil::UpdateSystemInfo()
{
    const CVKAPerformanceLogger timer(L"MU::USI");
    const std::lock_guard lock(m_clientLock);
    if (!RefreshTokenReplacers())
        return;
    m_handler.SetSystemInfo(BuildSystemInfo());
    m_handler.SetServerURL(GetMessageServerURL(GetBaseKeyPath()));

    // A slow check may have ended just now, and told the document that was replaced.
    if (m_online)
        m_handler.SetOnline(true);
}

void CMsgUtil::UpdateUserInfo()
{
    const std::lock_guard lock(m_clientLock);
    if (RefreshTokenReplacers())
        m_handler.SetUserInfo(BuildUserInfo());
}
} // namespace NVXVKA
