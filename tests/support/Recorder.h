// The stand-in for outside programs, which only notes down its command line. The build puts it beside the library as
// the download manager, "ZIR.exe"; a suite that starts it passes NEEDS recorder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace test::recorder
{
// Puts a copy where another program is expected, such as the update helper. Missing folders are created.
void InstallAs(const std::wstring& path);

// The whole command lines of this test's starts, oldest first: those so far, and those once there are at least so
// many. Await throws when they do not come.
std::vector<std::wstring> CommandLines();
std::vector<std::wstring> Await(size_t count = 1);

// What later starts end with; 0 to begin with.
void SetExitCode(DWORD code);

// From Hold to Release, a start is noted down and then keeps running.
void Hold();
void Release();

// The program itself.
int Run();
} // namespace test::recorder
