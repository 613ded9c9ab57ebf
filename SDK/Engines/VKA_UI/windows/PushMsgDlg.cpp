#include "VKA_UI/windows/PushMsgDlg.h"

#include "nvxvka/base/Logger.h"
#include "platform/Text.h"
#include "VKA_UI/pages/VKAMessagePage.h"
#include "VKA_UI/windows/PageLocation.h"

namespace
{
constexpr int kButtonsHeight = 70;
constexpr UINT_PTR kTimerId = 1;
constexpr int kTickMs = 500;
constexpr int kMarginPercent = 5;

const wchar_t* NameOf(PushDisplayType type) noexcept
{
    switch (type)
    {
    case PushDisplayType::Bubble: return L"bubble";
    case PushDisplayType::Popup: return L"popup";
    default: return L"custom";
    }
}

// Where a window of this size has its top left corner when it is in the bubble's place.
POINT BubblePosition(int width, int height) noexcept
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return {area.right - width - Width(area) * kMarginPercent / 100,
            area.bottom - height - Height(area) * kMarginPercent / 100};
}
} // namespace

CPushMsgDlg::CPushMsgDlg(IPrivateMessagingSystem* messagingSystem, WVKACoreMap* coreMap, UINT templateId,
                         CString messageId, int width, int height, bool offerDoNotDisplay, HMODULE resourceModule,
                         PushDisplayType displayType, HWND parent)
    : WDIMsgUXDlg(coreMap, templateId, parent, messagingSystem, resourceModule, nullptr),
      m_messageId(std::move(messageId)), m_offerDoNotDisplay(offerDoNotDisplay), m_displayType(displayType)
{
    AdoptPage(Owned<IVKAPage>(new CVKAMessagePage(coreMap, this, messagingSystem, MessageData(), L"Push")));
    SetDialogWidth(width);
    SetDialogHeight(height);
}

void CPushMsgDlg::SetDialogHeight(int height) { WDIMsgUXDlg::SetDialogHeight(height + kButtonsHeight); }

bool CPushMsgDlg::OnInitDialog()
{
    Log(LogLevel::Detail, L" CPushMsgDlg::OnInitDialog - started");
    SetURL(PageURL());
    WDIMsgUXDlg::OnInitDialog();
    if (IsBubble())
        StartBubble();
    Log(LogLevel::Detail, L" CPushMsgDlg::OnInitDialog - end");
    return true;
}

CString CPushMsgDlg::PageURL() const
{
    const CString page = LocateAsset(GetMainCore(), L"pushmsg");
    if (page.IsEmpty())
        return {};
    return FormatText(L"%s?msgid=%s&width=%d&height=%d&dnd=%d&dsptype=%s", page, m_messageId, DialogWidth(),
                      DialogHeight() - kButtonsHeight, m_offerDoNotDisplay ? 1 : 0, NameOf(m_displayType));
}

void CPushMsgDlg::StartBubble()
{
    const RECT rect = WindowRect();
    const POINT position = BubblePosition(Width(rect), Height(rect));
    SetWindowPos(Handle(), HWND_TOPMOST, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    SetCenterOnAdjust(false);
    m_timer = SetTimer(Handle(), kTimerId, kTickMs, nullptr);
}

// A bubble gets its real size only when its page has loaded, and must then still be in its corner.
LRESULT CPushMsgDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGING && IsBubble())
    {
        WINDOWPOS& change = *reinterpret_cast<WINDOWPOS*>(lParam);
        if ((change.flags & (SWP_NOMOVE | SWP_NOSIZE)) == SWP_NOMOVE)
        {
            const POINT position = BubblePosition(change.cx, change.cy);
            change.x = position.x;
            change.y = position.y;
            change.flags &= ~SWP_NOMOVE;
        }
    }
    return WDIMsgUXDlg::WindowProc(message, wParam, lParam);
}

void CPushMsgDlg::OnTitleChange(const CString& /*title*/) { SetWindowTextW(Handle(), m_caption); }

void CPushMsgDlg::OnTimer(UINT_PTR /*timer*/)
{
    m_elapsed += kTickMs;
    if (m_elapsed <= m_displayTime)
        return;
    KillTimer(Handle(), m_timer);
    EndDialog(kTimedOut);
}
