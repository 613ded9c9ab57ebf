#pragma once

#include <windows.h>

// Nobody sits in front of the example. While this exists, Enter is pressed now and then in the dialog that is open,
// and the pages take that for their main button.
class AgreeableUser
{
public:
    AgreeableUser() = default;
    AgreeableUser(const AgreeableUser&) = delete;
    AgreeableUser& operator=(const AgreeableUser&) = delete;
    ~AgreeableUser() { KillTimer(nullptr, m_timer); }

private:
    static constexpr UINT kReadingTimeMs = 700;

    // The page is in the dialog's innermost window.
    static BOOL CALLBACK PressEnter(HWND window, LPARAM)
    {
        if (!IsWindowVisible(window))
            return TRUE;
        while (const HWND child = GetWindow(window, GW_CHILD))
            window = child;
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        return FALSE;
    }

    static void CALLBACK Act(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), PressEnter, 0); }

    UINT_PTR m_timer = SetTimer(nullptr, 0, kReadingTimeMs, Act);
};
