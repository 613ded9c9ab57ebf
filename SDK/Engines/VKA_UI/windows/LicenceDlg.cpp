#include "VKA_UI/windows/LicenceDlg.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"
#include "platform/Text.h"
#include "resources/Resource.h"
#include "VKA_UI/browser/Html.h"
#include "VKA_UI/windows/PageLocation.h"

namespace
{
constexpr SIZE kSize{650, 136};
} // namespace

CLicenceDlg::CLicenceDlg(WVKACoreMap* coreMap, HMODULE resourceModule, HWND parent)
    : CVKAPageDialog(coreMap, nullptr, nullptr, IDD_MESSAGE_DIALOG, resourceModule, parent)
{
    SetDialogWidth(kSize.cx);
    SetDialogHeight(kSize.cy);
}

void CLicenceDlg::SetParams(const CString& agreementFile, const CString& title, AutoUpdateChoice choice,
                            bool showChoice)
{
    m_agreementFile = agreementFile;
    m_title = title;
    m_choice = choice;
    m_showChoice = showChoice;
}

bool CLicenceDlg::OnInitDialog()
{
    if (const CString delivered = LocateAsset(GetCore(), L"eula_content"); FileExists(delivered))
        m_agreementFile = delivered;

    const bool ticked = m_choice != AutoUpdateChoice::NotAsked && m_choice != AutoUpdateChoice::OptOut;
    SetAssetURL(L"eula_container", FormatText(L"showpolicy=%d&autodownload=%d", m_showChoice, ticked));
    return CVKAPageDialog::OnInitDialog();
}

void CLicenceDlg::OnTitleChange(const CString& /*title*/) { SetWindowTextW(Handle(), m_title); }

bool CLicenceDlg::OnVKACommand(const VkaCommand& command, IWebBrowser2* frame)
{
    if (IsTakenByHost(command))
        return true;

    switch (command.id)
    {
    case VkaCommandId::ContainerLoaded: ShowAgreement(); break;
    case VkaCommandId::Continue: Accept(); break;
    default: return CVKAPage::OnVKACommand(command, frame);
    }
    return true;
}

void CLicenceDlg::ShowAgreement()
{
    const auto frame = GetIFrameElement();
    Browser().ExpectFrame(frame, m_agreementFile);
    const HRESULT result = Html::SetFrameSource(frame, m_agreementFile);
    if (FAILED(result))
        Browser().ForgetExpected();
    if (SUCCEEDED(result))
        Log(LogLevel::Normal, L"CLicenceDlg: In SetFrameElementSrc  strURL=%s", m_agreementFile);
    else
        Log(LogLevel::Normal, L"CLicenceDlg: SetFrameElementSrc - put_src failed: %u for strURL=%s", result,
            m_agreementFile);
    SetResult(SUCCEEDED(result) ? kVkaSuccess : kVkaFailure);
}

void CLicenceDlg::Accept()
{
    const std::optional<CString> box = StoredParam(L"autoupdateschbx");
    if (box && m_showChoice && m_choice != AutoUpdateChoice::NotAsked)
        m_choice = EqualsNoCase(*box, L"false") ? AutoUpdateChoice::OptOut : AutoUpdateChoice::OptIn;
    Finish(kVkaSuccess, IDOK);
}
