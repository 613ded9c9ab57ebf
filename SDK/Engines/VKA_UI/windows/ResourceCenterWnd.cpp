#include "VKA_UI/windows/ResourceCenterWnd.h"

#include "resources/Resource.h"
#include "VKA_UI/pages/VKAMessagePage.h"

namespace
{
constexpr int kDefaultWidth = 770;
constexpr int kDefaultHeight = 650;
} // namespace

CResourceCenterWnd::CResourceCenterWnd(WVKACoreMap* coreMap, HWND parent, IPrivateMessagingSystem* messagingSystem,
                                       int width, int height, HMODULE resourceModule)
    : WDIMsgUXDlg(coreMap, IDD_RESOURCE_CENTER, parent, messagingSystem, resourceModule, nullptr)
{
    AdoptPage(
        Owned<IVKAPage>(new CResourceCenterPage(coreMap, this, messagingSystem, MessageData(), L"ResourceCenter")));
    SetDialogWidth(width != 0 ? width : kDefaultWidth);
    SetDialogHeight(height != 0 ? height : kDefaultHeight);
}

void CResourceCenterWnd::NavigateTo(const wchar_t* url)
{
    SetURL(url);
    NavigateToPage();
}

bool CResourceCenterWnd::OnInitDialog()
{
    WDIMsgUXDlg::OnInitDialog();
    ModifyStyle(WS_CAPTION, WS_VISIBLE);

    // With neither owner nor caption, it would be lost behind the first window that covers it.
    if (!ParentWindow())
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return true;
}
