#include "VKA_UI/windows/HTMLBrowser.h"

#include "nvxvka/base/Logger.h"
#include "nvxvka/core/VKACoreBase.h"
#include "platform/ResourceString.h"
#include "resources/Resource.h"
#include "VKA_UI/pages/VKAPage.h"

#include <exdisp.h>

namespace
{
constexpr SIZE kDefaultPageSize{600, 400};
constexpr SIZE kMargin{18, 28};

// Lower levels stand for no encryption, for mixed content, and for encryption of an unknown strength.
constexpr long kLeastSecureLevel = secureLockIconSecure40Bit;
} // namespace

CVKAHTMLBrowser::CVKAHTMLBrowser(WVKACoreMap* coreMap, WVKACoreBase* core, IMessageData* messageData,
                                 const wchar_t* url, HMODULE resourceModule, HWND parent)
    : CVKAHTMLDialog(coreMap, core, IDD_BROWSER, resourceModule, parent)
{
    Owned<CVKAPage> page(new CVKAPage(coreMap, this, messageData));
    page->SetCore(core);
    page->SetURL(url);
    AdoptPage(std::move(page));

    SetDialogWidth(kDefaultPageSize.cx);
    SetDialogHeight(kDefaultPageSize.cy);
}

void CVKAHTMLBrowser::SetDialogWidth(int width) { CVKAHTMLDialog::SetDialogWidth(width + kMargin.cx); }

void CVKAHTMLBrowser::SetDialogHeight(int height) { CVKAHTMLDialog::SetDialogHeight(height + kMargin.cy); }

// The bar comes first, since the browser may report on its navigation before the base has returned.
bool CVKAHTMLBrowser::OnInitDialog()
{
    m_bar.emplace(Handle());
    CVKAHTMLDialog::OnInitDialog();

    // A dialog gives the focus to its first control, and the keys are for the page.
    SetWindowPos(Browser().Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CenterWindow();
    RebuildImages();
    return true;
}

void CVKAHTMLBrowser::OnDestroy()
{
    CVKAHTMLDialog::OnDestroy();
    m_bar.reset();
}

LRESULT CVKAHTMLBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && OnButton(LOWORD(wParam)))
        return 0;
    if (message == WM_NOTIFY && OnToolTip(*reinterpret_cast<NMHDR*>(lParam)))
        return 0;
    return CVKAHTMLDialog::WindowProc(message, wParam, lParam);
}

bool CVKAHTMLBrowser::OnButton(UINT id)
{
    switch (id)
    {
    case IDC_BACK: Browser().GoBack(); return true;
    case IDC_FORWARD: Browser().GoForward(); return true;
    default: return false;
    }
}

bool CVKAHTMLBrowser::OnToolTip(NMHDR& notification)
{
    const UINT_PTR button = notification.idFrom;
    if (notification.code != TTN_GETDISPINFOW || (button != IDC_BACK && button != IDC_FORWARD))
        return false;

    m_toolTip = LoadResourceString(ResourceModule(), button == IDC_BACK ? IDS_TIP_BACK : IDS_TIP_FORWARD);
    reinterpret_cast<NMTTDISPINFOW&>(notification).lpszText = const_cast<wchar_t*>(m_toolTip.GetString());
    return true;
}

void CVKAHTMLBrowser::OnProgressChange(long progress, long maximum)
{
    if (m_bar)
        m_bar->ShowProgress(progress, maximum);
}

void CVKAHTMLBrowser::OnCommandStateChange(long command, bool enabled)
{
    if (m_bar && (command == CSC_NAVIGATEBACK || command == CSC_NAVIGATEFORWARD))
        m_bar->EnableButton(command == CSC_NAVIGATEBACK ? IDC_BACK : IDC_FORWARD, enabled);
}

void CVKAHTMLBrowser::OnSetSecureLockIcon(long level)
{
    if (m_bar)
        m_bar->ShowPadlock(level >= kLeastSecureLevel);
}

void CVKAHTMLBrowser::OnSize(UINT /*type*/, int width, int height)
{
    Layout();
    if (IsInitialized())
        ShowWindow(Handle(), SW_SHOW);
    Log(LogLevel::Detail, L"CVKAHTMLBrowser::OnSize - called. cx: %d, cy: %d, show: %d", width, height,
        IsInitialized());
}

void CVKAHTMLBrowser::OnDpiChanged(Dpi dpi, const RECT& suggested)
{
    CVKAHTMLDialog::OnDpiChanged(dpi, suggested);
    RebuildImages();
}

bool CVKAHTMLBrowser::AdjustWizardSize()
{
    RebuildImages();
    if (!CVKAHTMLDialog::AdjustWizardSize())
        AdjustDialogSize();
    return true;
}

// The progress bar stands beside the buttons, whose size follows the images.
void CVKAHTMLBrowser::RebuildImages()
{
    if (m_bar)
        m_bar->LoadImages(ResourceModule(), CurrentDpi().x);
    Layout();
}

void CVKAHTMLBrowser::Layout()
{
    if (!m_bar || !m_bar->IsComplete() || !Browser().Handle())
        return;

    const RECT page = m_bar->Layout(ClientRect(), CurrentDpi().x, SystemDpi().y);
    MoveWindow(Browser().Handle(), page.left, page.top, Width(page), Height(page), TRUE);
}
