#pragma once

#include <windows.h>

#include <utility>

namespace test
{
// A visible window of 900 by 700 pixels at (100, 100), as a host passes for a parent. It goes with its thread.
inline HWND MakeWindow(HWND parent = nullptr)
{
    return CreateWindowW(L"Static", nullptr, WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP), 100, 100, 900, 700, parent,
                         nullptr, nullptr, nullptr);
}

inline std::pair<int, int> ClientSize(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right, rect.bottom};
}
} // namespace test
