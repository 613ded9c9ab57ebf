#include "tests/support/Recorder.h"

#include "platform/Handle.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <cstdlib>
#include <stdexcept>

namespace test::recorder
{
namespace
{
std::wstring StartsFile() { return Path(L"recorder-starts.txt"); }
std::wstring ExitCodeFile() { return Path(L"recorder-exit-code.txt"); }
std::wstring HoldFile() { return Path(L"recorder-hold.txt"); }
} // namespace

void InstallAs(const std::wstring& path)
{
    const std::string program = ReadBytes(BuiltFile(L"ZIR.exe"));
    if (program.empty())
        throw std::runtime_error("the recorder has not been built");
    WriteBytes(path, program);
}

std::vector<std::wstring> CommandLines()
{
    const std::string starts = ReadBytes(StartsFile());
    std::vector<std::wstring> lines;
    for (size_t begin = 0, end = 0; (end = starts.find('\n', begin)) != std::string::npos; begin = end + 1)
        lines.push_back(Widen(starts.substr(begin, end - begin)));
    return lines;
}

std::vector<std::wstring> Await(size_t count)
{
    if (!WaitUntil([count] { return CommandLines().size() >= count; }))
        throw std::runtime_error("the program was not started often enough");
    return CommandLines();
}

void SetExitCode(DWORD code) { WriteBytes(ExitCodeFile(), std::to_string(code)); }

void Hold() { WriteBytes(HoldFile(), {}); }

void Release() { DeleteFileW(HoldFile().c_str()); }

int Run()
{
    const int exitCode = std::atoi(ReadBytes(ExitCodeFile()).c_str());

    // One appending write, so that programs started together do not mix their lines.
    const std::string line = Narrow(GetCommandLineW()) + '\n';
    const UniqueHandle file(CreateFileW(StartsFile().c_str(), FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);

    return WaitUntil([] { return !Exists(HoldFile()); }) ? exitCode : ERROR_TIMEOUT;
}
} // namespace test::recorder
