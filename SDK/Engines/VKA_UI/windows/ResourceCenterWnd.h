#pragma once

#include "VKA_UI/windows/WDIMsgUXDlg.h"

// A modal window without a caption: its page draws a frame of its own, and has the user drag it by that.
class CResourceCenterWnd final : public WDIMsgUXDlg
{
public:
    // A width or a height of 0 means the default.
    CResourceCenterWnd(WVKACoreMap* coreMap, HWND parent, IPrivateMessagingSystem* messagingSystem, int width,
                       int height, HMODULE resourceModule);

    void NavigateTo(const wchar_t* url);

private:
    bool OnInitDialog() override;
};
