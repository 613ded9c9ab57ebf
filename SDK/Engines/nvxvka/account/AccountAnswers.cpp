#include "nvxvka/account/AccountAnswers.h"

#include "nvxvka/base/Logger.h"

#include <algorithm>
#include <cwchar>

namespace
{
int NumberAttribute(IXMLDOMNode* element, std::wstring_view name) { return _wtoi(Dom::Attribute(element, name)); }

void TakeUnlessEmpty(IXMLDOMNode* element, std::wstring_view name, CString& field)
{
    if (CString value = Dom::Attribute(element, name); !value.IsEmpty())
        field = std::move(value);
}

void ReadResult(IXMLDOMNode* response, CVKAAccountInfo& account)
{
    if (const IXMLDOMNodePtr message = Dom::SelectNode(response, L"./regularMessage"))
        account.SetResult(Dom::Attribute(message, L"code"), Dom::Attribute(message, L"description"));
}

// What both kinds of answer say. A refusal leaves nothing in the record but its reason.
bool ReadVerdict(IXMLDOMNode* response, CVKAAccountInfo& account)
{
    if (Dom::Attribute(response, L"status") != L"true")
    {
        account.Reset();
        ReadResult(response, account);
        return false;
    }

    account.authenticated = true;
    TakeUnlessEmpty(response, L"hash", account.hash);
    TakeUnlessEmpty(response, L"companyname", account.companyName);

    const IXMLDOMNodePtr terms = Dom::SelectNode(response, L"./termsOfService");
    account.terms = {.acceptedVersion = NumberAttribute(terms, L"acceptedVersion"),
                     .currentVersion = NumberAttribute(terms, L"currentVersion"),
                     .url = Dom::Attribute(terms, L"url"),
                     .daysRemaining = NumberAttribute(terms, L"daysRemaining"),
                     .notApplicable = Dom::Attribute(terms, L"status") == L"notapplicable"};
    return true;
}

void ReadEmailActivation(IXMLDOMNode* response, CVKAAccountInfo& account)
{
    using Confirmation = CVKAAccountInfo::EmailConfirmation;
    const CString status = Dom::Attribute(Dom::SelectNode(response, L"./emailActivation"), L"status");
    if (status == L"pending")
        account.emailConfirmation = Confirmation::Pending;
    else if (status == L"expired")
        account.emailConfirmation = Confirmation::Expired;
    else if (status == L"activated" || status == L"notapplicable")
        account.emailConfirmation = Confirmation::Activated;
}

struct Refusal
{
    int code;
    eVKA_FUNCTIONS_RETURN result;
    const wchar_t* reason;
};

constexpr Refusal kRefusals[] = {
    {1005, kVkaInvalidCredentials, L"Create account failed ('Invalid credentials')"},
    {1012, kVkaEmailAlreadyRegistered, L"Create account failed ('Email is already exists')"},
    {1013, kVkaNicknameNotUnique, L"Set nickname failed ('nickname is not unique')"},
    {1014, kVkaNicknameInvalid, L"Set nickname failed ('nickname is invalid')"},
};
constexpr Refusal kUnknownRefusal{0, kVkaFailure, L"Create account failed ('unknown error caused')"};

eVKA_FUNCTIONS_RETURN ProcessWebServerErrorCode(int code)
{
    const Refusal* known = std::ranges::find(kRefusals, code, &Refusal::code);
    const Refusal& refusal = known != std::end(kRefusals) ? *known : kUnknownRefusal;
    if (NVXVKA::CVKALogger::GetLoggingLevel() < static_cast<int>(LogLevel::Verbose))
        Log(LogLevel::Normal, L"CVKAOnlineWebServices::ProcessWebServerErrorCode - %s", refusal.reason);
    return refusal.result;
}
} // namespace

bool ParseAuthenticateResponse(IXMLDOMNode* answer, const CString& userId, CVKAAccountInfo& account)
{
    const IXMLDOMNodePtr response = Dom::SelectNode(answer, L"//authenticateResponse");
    if (!response)
    {
        if (const IXMLDOMNodePtr fault = Dom::SelectNode(answer, L"//faultstring"))
            Log(LogLevel::Normal, L"Error: %s", Dom::Text(fault));
        SetUnexpectedError(account);
        return false;
    }

    account.SetResult(L"0", {});
    if (!ReadVerdict(response, account))
        return false;

    account.profileId = Dom::Attribute(response, L"profileId");
    account.userId = userId.IsEmpty() ? Dom::Attribute(response, L"userId") : userId;
    TakeUnlessEmpty(response, L"usernickname", account.nickname);
    if (const CString score = Dom::Attribute(response, L"userscore"); !score.IsEmpty())
        account.score = std::wcstoll(score, nullptr, 10);
    ReadResult(response, account);
    ReadEmailActivation(response, account);
    return true;
}

bool ParseSignInResponse(IXMLDOMNode* answer, CVKAAccountInfo& account)
{
    const IXMLDOMNodePtr response = Dom::SelectNode(answer, L"//authenticateResponse");
    if (!response || !ReadVerdict(response, account))
        return false;

    TakeUnlessEmpty(response, L"profileId", account.profileId);
    TakeUnlessEmpty(response, L"userId", account.userId);
    return true;
}

eVKA_FUNCTIONS_RETURN ParseResponse(IXMLDOMNode* answer)
{
    const IXMLDOMNodePtr response = Dom::SelectNode(answer, L"//response");
    if (!response)
        return kVkaFailure;
    if (Dom::Attribute(response, L"status") != L"false")
        return kVkaSuccess;
    return ProcessWebServerErrorCode(NumberAttribute(Dom::SelectNode(response, L"./regularMessage"), L"code"));
}

bool IsSoapFault(IXMLDOMNode* answer) { return Dom::SelectNode(answer, L"//faultstring") != nullptr; }

void SetUnexpectedError(CVKAAccountInfo& account)
{
    account.SetResult(L"999", L"Error: An unexpected error occurred on the server.");
}
