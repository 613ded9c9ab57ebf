#include "nvxvka/account/VKAOnlineWebServices.h"

#include "Addresses.h"
#include "nvxvka/account/AccountAnswers.h"
#include "nvxvka/base/Escape.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/XmlHelper.h"
#include "nvxvka/net/CommunicationDump.h"
#include "nvxvka/net/Connectivity.h"
#include "platform/Handle.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

#include <algorithm>

using NVXVKA::CVKAPerformanceLogger;

namespace
{
struct Operation
{
    const wchar_t* name;
    const wchar_t* namespaceUri; // null for none
    bool prefixed;               // the namespace is bound to "ns1" instead of being the default
    const wchar_t* requestDump;
    const wchar_t* responseDump;
};

constexpr Operation kAuthenticateUser{L"authenticateUser", Addresses::AccountNamespaceURI, false, L"RequestAUDump.txt",
                                      L"AuthenticateUDump.txt"};
constexpr Operation kAuthenticateProfile{L"authenticateProfile", Addresses::AccountNamespaceURI, false,
                                         L"RequestAPDump.txt", L"AuthenticatePDump.txt"};
constexpr Operation kCreateAccount{L"createAccount", Addresses::StoreNamespaceURI, false, L"CreateAccountRequest.txt",
                                   L"CreateAccountResponse.txt"};
constexpr Operation kSignInUser{L"signInUser", nullptr, false, L"RequestSignInUserDump.txt", L"SignInUserDump.txt"};
constexpr Operation kAcceptedTOS{L"acceptedTOS", Addresses::StoreNamespaceURI, true, L"RequestTOSACCDump.txt",
                                 L"ResponseTOSACCDump.txt"};

constexpr wchar_t kOfflineCode[] = L"1000";
constexpr wchar_t kOfflineText[] = L"communication error (offline)";

struct Argument
{
    const wchar_t* name;
    CString value;
};

// The operation's element around an empty one, in no namespace, that carries the arguments.
CString RequestBody(const Operation& operation, std::initializer_list<Argument> arguments)
{
    const CString element = CString(operation.prefixed ? L"ns1:" : L"") + operation.name;
    CString body = L"<" + element;
    if (operation.namespaceUri)
        body += FormatText(LR"( xmlns%s="%s")", operation.prefixed ? L":ns1" : L"", operation.namespaceUri);

    body += FormatText(L"><%sRequest", operation.name);
    for (const Argument& argument : arguments)
        body += FormatText(LR"( %s="%s")", argument.name, EscapeXmlText(argument.value));
    if (operation.namespaceUri && !operation.prefixed)
        body += LR"( xmlns="")";
    return body + L"/></" + element + L'>';
}

struct Answer
{
    eVKA_FUNCTIONS_RETURN transport;   // kVkaSuccess, kVkaOffline or kVkaFailure
    IXMLDOMDocument2Ptr document = {}; // null when what came is not XML
};

Answer Call(CVKAOnlineWebServices& services, const Operation& operation, std::initializer_list<Argument> arguments)
{
    const CString url = GetWebServiceURL(services.GetRegistryPath());
    if (!IsInternetConnected(url))
        return {kVkaOffline};

    const CString responseFile = GetServerDumpFileName();
    if (responseFile.IsEmpty())
        return {kVkaFailure};
    const ScopeExit deleteResponseFile([&] { DeleteFileW(responseFile); });

    const CString body = RequestBody(operation, arguments);
    const CommunicationDump dump(services.GetRegistryPath());
    dump.WriteRequest(operation.requestDump, ToUtf8(body));
    const bool posted = services.PostSoapRequest(url, nullptr, body, responseFile);
    dump.CopyResponse(operation.responseDump, responseFile);
    if (!posted)
        return {kVkaFailure};

    Answer answer{kVkaSuccess};
    if (!XmlHelper::CreateAndLoadXmlFile(answer.document, responseFile).Succeeded())
        answer.document = nullptr;
    return answer;
}

bool CheckCredentials(const wchar_t* userId, const wchar_t* password, CVKAAccountInfo& account)
{
    const bool complete = !IsNullOrEmpty(userId) && !IsNullOrEmpty(password);
    if (!complete)
        account.SetResult(L"1005", L"Error: Invalid credentials.");
    return complete;
}
} // namespace

bool CVKAOnlineWebServices::AuthenticateUser(const wchar_t* userId, const wchar_t* password, const wchar_t* language,
                                             const wchar_t* productVersion, CVKAAccountInfo& account)
{
    return Guarded(false, [&] {
        const CVKAPerformanceLogger performance(L"WS_ASU");
        if (!CheckCredentials(userId, password, account))
            return false;

        const Answer answer = Call(*this, kAuthenticateUser,
                                   {{L"userId", userId},
                                    {L"password", password},
                                    {L"langCode", language},
                                    {L"productVersion", productVersion}});
        if (answer.transport == kVkaSuccess)
            return ParseAuthenticateResponse(answer.document, userId, account);

        account.Reset();
        if (answer.transport == kVkaOffline)
            account.SetResult(kOfflineCode, kOfflineText);
        else
            SetUnexpectedError(account);
        return false;
    });
}

bool CVKAOnlineWebServices::AuthenticateProfile(const wchar_t* profileId, const wchar_t* hash, const wchar_t* language,
                                                CVKAAccountInfo& account)
{
    return Guarded(false, [&] {
        const CVKAPerformanceLogger performance(L"WS_ASP");
        const Answer answer =
            Call(*this, kAuthenticateProfile, {{L"profileId", profileId}, {L"hash", hash}, {L"langCode", language}});
        if (answer.transport == kVkaOffline)
            account.SetResult(kOfflineCode, L"Problem connecting to the destination server");
        return answer.transport == kVkaSuccess && ParseAuthenticateResponse(answer.document, {}, account);
    });
}

int CVKAOnlineWebServices::CreateAccount(const wchar_t* userId, const wchar_t* password, const wchar_t* nickname,
                                         const wchar_t* country, const wchar_t* language, int flags)
{
    return Guarded(kVkaFailure, [&] {
        const Answer answer = Call(*this, kCreateAccount,
                                   {{L"userId", userId},
                                    {L"password", password},
                                    {L"nickname", nickname},
                                    {L"countryCode", country},
                                    {L"langCode", language},
                                    {L"flags", std::to_wstring(flags)}});
        return answer.transport == kVkaSuccess ? ParseResponse(answer.document) : answer.transport;
    });
}

bool CVKAOnlineWebServices::AcceptedTOS(const wchar_t* profileId, int version)
{
    return Guarded(false, [&] {
        const CVKAPerformanceLogger performance(L"WS_ATOS");
        if (IsNullOrEmpty(profileId))
            return false;

        const Answer answer =
            Call(*this, kAcceptedTOS, {{L"profileId", profileId}, {L"version", std::to_wstring(version)}});
        return answer.transport == kVkaSuccess && !IsSoapFault(answer.document);
    });
}

int CVKAOnlineWebServices::SignInUser(const wchar_t* userId, const wchar_t* password, const wchar_t* language,
                                      CVKAAccountInfo& account)
{
    return Guarded(kVkaFailure, [&] {
        const CVKAPerformanceLogger performance(L"WS_SIU");
        if (!CheckCredentials(userId, password, account))
            return kVkaRefused;

        const Answer answer =
            Call(*this, kSignInUser, {{L"userId", userId}, {L"password", password}, {L"langCode", language}});
        if (answer.transport == kVkaOffline)
            account.SetResult(kOfflineCode, kOfflineText);
        if (answer.transport != kVkaSuccess)
            return answer.transport;
        return ParseSignInResponse(answer.document, account) ? kVkaSuccess : kVkaRefused;
    });
}

CString GetWebServiceURL(const wchar_t* registryPath)
{
    const CString url = ReadWebSetting(registryPath, L"WebServiceURL");
    return url.IsEmpty() ? CString(Addresses::kAccountService) : url;
}

CString GetServerErrorText(HMODULE resources, int code)
{
    struct Text
    {
        int code;
        UINT stringId;
    };
    static constexpr Text kTexts[] = {{999, 62},   {1000, 12},  {1001, 95},  {1002, 96},  {1003, 95},  {1004, 98},
                                      {1005, 99},  {1006, 95},  {1007, 95},  {1009, 100}, {1010, 102}, {1016, 143},
                                      {1017, 144}, {1018, 145}, {1021, 146}, {2001, 101}};
    constexpr UINT kUnknownErrorStringId = 47;

    const Text* known = std::ranges::find(kTexts, code, &Text::code);
    const UINT id = known != std::end(kTexts) ? known->stringId : kUnknownErrorStringId;
    CString text = LoadResourceString(resources, id);
    Log(LogLevel::Normal, L"ServerError:%d:%s", code, text);
    return text;
}

CString ExtractAttributeValue(std::wstring_view text, std::wstring_view name)
{
    const size_t start = text.find(name);
    if (start == text.npos)
        return {};

    text.remove_prefix(std::min(start + name.size() + 1, text.size()));
    wchar_t end = L'&';
    if (text.starts_with(L'\'') || text.starts_with(L'"'))
    {
        end = text.front();
        text.remove_prefix(1);
    }
    return text.substr(0, text.find(end));
}
