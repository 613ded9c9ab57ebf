// The two dialogs of the user's own check for updates.
#pragma once

#include "VKA_UI/windows/WDIMsgUXDlg.h"

// Shows that a request to the message server is running. It ends with IDOK when that is over, and with IDCANCEL when
// the user does not want to wait. It sets no limit of its own, since the request has one.
class CCheckForUpdatesDlg final : public WDIMsgUXDlg
{
public:
    CCheckForUpdatesDlg(WVKACoreMap* coreMap, UINT templateId, HWND parent, IPrivateMessagingSystem* messagingSystem,
                        HMODULE resourceModule);

private:
    bool OnInitDialog() override;
    void OnTimer(UINT_PTR timer) override;
};

// Says that there is no update.
class CNoUpdatesDlg final : public WDIMsgUXDlg
{
public:
    CNoUpdatesDlg(WVKACoreMap* coreMap, UINT templateId, HWND parent, IPrivateMessagingSystem* messagingSystem,
                  HMODULE resourceModule);

private:
    bool OnInitDialog() override;
};
