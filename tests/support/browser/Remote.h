// How a test reaches a stand-in control of its own process: by sending a request to the control's window.
#pragma once

#include <windows.h>

#include <wtypes.h>

namespace standin
{
inline constexpr wchar_t kWindowClass[] = L"BrowserStandIn";

// lParam: a part of an address. Answers the number of a frame that has loaded such a page, or 0.
inline constexpr UINT kFindFrameMessage = WM_USER + 1;

// wParam: a frame's number; lParam: an Evaluation. Answers whether the script ran without an error.
inline constexpr UINT kEvaluateMessage = WM_USER + 2;

// Answers whether a navigation, an event or a command is waiting or under way.
inline constexpr UINT kIsBusyMessage = WM_USER + 3;

struct Evaluation
{
    const wchar_t* script = nullptr;
    BSTR answer = nullptr; // the value or the error, for the sender to free
};
} // namespace standin
