#pragma once

#include "IVKACommandSink.h"
#include "VKA_UI/windows/WDIMsgUXDlg.h"

// The modal window of one message that shows itself. With a display time it is a bubble: it sits in the bottom right
// corner of the work area, above other windows, and closes by itself.
//
// It may be made on one thread and run on another.
class CPushMsgDlg final : public WDIMsgUXDlg
{
public:
    static constexpr int kNoDisplayTime = -1;
    static constexpr int kTimedOut = 1;

    // The size is that of the message's own page. The flag has the page offer not to show the message again.
    CPushMsgDlg(IPrivateMessagingSystem* messagingSystem, WVKACoreMap* coreMap, UINT templateId, CString messageId,
                int width, int height, bool offerDoNotDisplay, HMODULE resourceModule, PushDisplayType displayType,
                HWND parent);

    // Both come before DoModal.
    void SetCaption(const CString& caption) { m_caption = caption; }
    void SetDisplayTime(int milliseconds) noexcept { m_displayTime = milliseconds; }

    // Adds the room for the page's buttons.
    void SetDialogHeight(int height) override;

private:
    bool OnInitDialog() override;
    void OnTitleChange(const CString& title) override;
    void OnTimer(UINT_PTR timer) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool IsBubble() const noexcept { return m_displayTime != kNoDisplayTime; }
    CString PageURL() const;
    void StartBubble();

    CString m_messageId;
    bool m_offerDoNotDisplay;
    UINT_PTR m_timer = 0;
    long long m_elapsed = 0;
    PushDisplayType m_displayType;
    CString m_caption;
    int m_displayTime = kNoDisplayTime;
};
