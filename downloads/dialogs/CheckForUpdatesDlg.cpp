#include "downloads/dialogs/CheckForUpdatesDlg.h"

#include "interfaces/IMessageData.h"
#include "VKA_UI/pages/VKAPage.h"
#include "VKA_UI/windows/PageLocation.h"

namespace
{
constexpr SIZE kCheckSize{400, 165};
constexpr SIZE kNoUpdatesSize{485, 165};

constexpr UINT_PTR kPollTimer = 100;
constexpr UINT kPollIntervalMs = 1000;
} // namespace

CCheckForUpdatesDlg::CCheckForUpdatesDlg(WVKACoreMap* coreMap, UINT templateId, HWND parent,
                                         IPrivateMessagingSystem* messagingSystem, HMODULE resourceModule)
    : WDIMsgUXDlg(coreMap, templateId, parent, messagingSystem, resourceModule, nullptr)
{
    AdoptPage(Owned<IVKAPage>(new CVKAPage(coreMap, this, nullptr)));
    SetDialogWidth(kCheckSize.cx);
    SetDialogHeight(kCheckSize.cy);
}

bool CCheckForUpdatesDlg::OnInitDialog()
{
    SetURL(LocatePage(GetMainCore(), L"checkforupdates", L"CheckForUpdates.htm"));
    WDIMsgUXDlg::OnInitDialog();
    if (Handle() && !HasEnded())
        SetTimer(Handle(), kPollTimer, kPollIntervalMs, nullptr);
    return true;
}

void CCheckForUpdatesDlg::OnTimer(UINT_PTR /*timer*/)
{
    IMessageData* const messageData = MessageData();
    if (HasEnded() || !messageData || messageData->IsRequestRunning())
        return;
    KillTimer(Handle(), kPollTimer);
    EndDialog(IDOK);
}

CNoUpdatesDlg::CNoUpdatesDlg(WVKACoreMap* coreMap, UINT templateId, HWND parent,
                             IPrivateMessagingSystem* messagingSystem, HMODULE resourceModule)
    : WDIMsgUXDlg(coreMap, templateId, parent, messagingSystem, resourceModule, nullptr)
{
    AdoptPage(Owned<IVKAPage>(new CVKAPage(coreMap, this, nullptr)));
    SetDialogWidth(kNoUpdatesSize.cx);
    SetDialogHeight(kNoUpdatesSize.cy);
}

bool CNoUpdatesDlg::OnInitDialog()
{
    SetURL(LocatePage(GetMainCore(), L"noupdates", L"NoUpdates.htm"));
    return WDIMsgUXDlg::OnInitDialog();
}
