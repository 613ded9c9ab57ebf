// The commands that deal with the user's account. They block until the account service has answered.
#include "VKA_UI/pages/VKAPage.h"

#include "interfaces/IMessageData.h"
#include "nvxvka/account/VKAOnlineWebServices.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/core/VKACoreMap.h"
#include "platform/ResourceString.h"
#include "resources/Resource.h"
#include "VKA_UI/pages/PageTokens.h"

#include <algorithm>

namespace
{
// The service's codes for an authentication that was broken off rather than refused: there is nothing to report.
constexpr int kAbandonedCodes[] = {1999, 2001};

constexpr struct
{
    int result;
    UINT text;
} kErrorTexts[] = {
    {kVkaServiceError3011, IDS_NOT_SET_UP},
    {kVkaInvalidArgument, IDS_NOT_SET_UP},
    {12, IDS_DATA_UNREADABLE},
    {13, IDS_REQUEST_REJECTED},
    {kVkaNoSuchCore, IDS_BAD_RESPONSE},
    {40, IDS_BAD_RESPONSE},
    {kVkaOffline, IDS_NO_CONNECTION},
    {24, IDS_NOT_SAVED},
    {34, IDS_SERVER_BUSY},
    {35, IDS_DETAILS_INVALID},
    {39, IDS_DETAILS_INVALID},
    {36, IDS_SERVICE_UNAVAILABLE},
    {41, IDS_NOT_PERMITTED},
    {42, IDS_NOT_PERMITTED},
    {kVkaEmailAlreadyRegistered, IDS_EMAIL_REGISTERED},
    {kVkaInvalidCredentials, IDS_CREDENTIALS_INVALID},
    {kVkaNicknameNotUnique, IDS_NICKNAME_TAKEN},
    {kVkaNicknameInvalid, IDS_NICKNAME_INVALID},
};

UINT ErrorTextId(int result) noexcept
{
    for (const auto& row : kErrorTexts)
    {
        if (row.result == result)
            return row.text;
    }
    return IDS_UNEXPECTED_ERROR;
}
} // namespace

CString CVKAPage::ReportError(int result) const
{
    CString text = LoadResourceString(GetResourceInstance(), ErrorTextId(result));
    Log(LogLevel::Normal, L"VKAError:%d:%s", result, text);
    return text;
}

// A page that names an "onerror" function shows the error itself.
void CVKAPage::ShowAccountError(const VkaCommand& command, const CString& text, const CString& textForScript) const
{
    if (command.Text(L"onerror").IsEmpty())
        MessageBox(OwnerWindow(), text, GetProductTitle(), MB_OK);
    else
        CallFunctionNamedBy(command, L"onerror", Variant(std::wstring_view(textForScript)));
}

void CVKAPage::ShowServerError(const VkaCommand& command, int code) const
{
    const CString text = GetServerErrorText(GetResourceInstance(), code);
    ShowAccountError(command, text, FormatText(L"%d|%s", code, text));
}

// Messages may be aimed at an account.
void CVKAPage::RefreshTargeting() const
{
    if (!m_messageData)
        return;
    m_messageData->RefreshProductManifest();
    m_messageData->RefreshUserInfo();
}

bool CVKAPage::AuthenticateProfile(const VkaCommand& command, int& errorCode)
{
    errorCode = 0;
    if (!m_coreMap)
        return false;

    const bool authenticated = m_coreMap->AuthenticateProfile(
        {command.Text(L"username"), command.Text(L"password"), command.Text(L"profileid")}, &errorCode);
    if (authenticated)
    {
        if (WVKACoreBase* const core = GetCore())
            core->SetServerDataValue(L"lupid", WithTokensReplaced(core, L"<ProfileID>"));
        m_lastResult = kVkaSuccess;
    }
    else if (std::ranges::count(kAbandonedCodes, errorCode) > 0)
        m_lastResult = kVkaCancelled;
    else
        ShowServerError(command, errorCode);

    RefreshTargeting();
    return authenticated;
}

void CVKAPage::Authenticate(const VkaCommand& command)
{
    int errorCode = 0;
    if (AuthenticateProfile(command, errorCode) && command.YesOrNo(L"closewindow").value_or(true))
        CloseHostDialog(kAccountDone);
}

void CVKAPage::SignInUser(const VkaCommand& command)
{
    if (!m_coreMap)
        return;

    int errorCode = 0;
    const bool signedIn =
        m_coreMap->SignInUser(command.Text(L"username"), command.Text(L"password"), &errorCode) == kVkaSuccess;
    if (signedIn)
        m_lastResult = kVkaSuccess;
    else
        ShowServerError(command, errorCode);

    RefreshTargeting();
    if (signedIn && command.YesOrNo(L"closewindow").value_or(false))
        CloseHostDialog(kAccountDone);
}

void CVKAPage::CreateAccount(const VkaCommand& command)
{
    if (m_coreMap)
    {
        m_lastResult = m_coreMap->CreateAccount({.userId = command.Text(L"username"),
                                                 .password = command.Text(L"password"),
                                                 .nickname = command.Text(L"nickname"),
                                                 .countryCode = command.Text(L"countrycode"),
                                                 .languageCode = command.Text(L"langcode"),
                                                 .flags = command.Number(L"flags").value_or(0)});
    }
    if (m_lastResult != kVkaSuccess)
    {
        const CString text = ReportError(m_lastResult);
        ShowAccountError(command, text, text);
    }
}

void CVKAPage::OnTOSAccepted() const
{
    if (m_coreMap)
        m_coreMap->ReportTermsAccepted();
}

void CVKAPage::OnTOSRejected() const
{
    if (m_coreMap)
        m_coreMap->RejectTermsOfService();
}

void CVKAPage::ShowTOS() const
{
    if (!m_coreMap)
        return;
    m_coreMap->ShowTermsOfService(nullptr);
    CloseHostDialog(kAccountDone);
}
