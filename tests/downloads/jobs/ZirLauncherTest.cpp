#include "downloads/jobs/ZirLauncher.h"

#include "tests/support/Printers.h"
#include "tests/support/Recorder.h"

namespace recorder = test::recorder;

namespace
{
int Launch(bool wait, UniqueHandle* process)
{
    return LaunchZIREXE(test::BuiltFile(L"").c_str(), L"-file=\"a b\"", wait, process);
}
} // namespace

TEST(ZirLauncher, HandsOutTheRunningProcess)
{
    recorder::Hold();
    recorder::SetExitCode(7);
    UniqueHandle process;
    EXPECT_EQ(Launch(false, &process), 0);
    EXPECT_EQ(recorder::Await(), std::vector<std::wstring>{L"NuvixDownloadMgr -file=\"a b\""});
    EXPECT_EQ(WaitForSingleObject(process.Get(), 0), DWORD{WAIT_TIMEOUT});

    recorder::Release();
    EXPECT_EQ(WaitForSingleObject(process.Get(), INFINITE), WAIT_OBJECT_0);
}

TEST(ZirLauncher, WaitingServesMessagesAndKeepsTheQuitRequest)
{
    // The program only ends once the timer's message has been dispatched, and that comes after the request to quit.
    recorder::Hold();
    recorder::SetExitCode(7);
    PostQuitMessage(3);
    const UINT_PTR timer =
        SetTimer(nullptr, 0, USER_TIMER_MINIMUM, [](HWND, UINT, UINT_PTR, DWORD) { recorder::Release(); });

    UniqueHandle process;
    const int exitCode = Launch(true, &process);
    const DWORD error = GetLastError();
    EXPECT_EQ(exitCode, 7);
    EXPECT_TRUE(process) << "the program did not start: error " << error;

    KillTimer(nullptr, timer);
    MSG message{};
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

TEST(ZirLauncher, AMissingProgramLeavesNoHandle)
{
    UniqueHandle process(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    EXPECT_EQ(LaunchZIREXE(test::Path(L"Temp\\").c_str(), nullptr, true, &process), 0);
    EXPECT_FALSE(process);
}

TEST(ZirLauncher, LeaksNoHandle)
{
    // Wine does not count handles, so the open ones are looked for.
    const auto openHandles = [] {
        int count = 0;
        DWORD flags = 0;
        for (ULONG value = 4; value < 4096; value += 4)
            count += GetHandleInformation(ULongToHandle(value), &flags) ? 1 : 0;
        return count;
    };

    Launch(true, nullptr);
    const int before = openHandles();
    Launch(true, nullptr);
    Launch(false, nullptr);
    recorder::Await(3);
    EXPECT_EQ(openHandles(), before);
}
