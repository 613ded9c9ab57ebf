#include "tests/support/Wait.h"

#include <windows.h>

bool test::WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    constexpr DWORD kLookAgainMs = 5;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kLookAgainMs, QS_ALLINPUT);
    }
    return true;
}
