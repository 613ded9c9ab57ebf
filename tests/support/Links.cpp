#include "tests/support/Links.h"

#include "platform/Handle.h"
#include "tests/support/Wait.h"

#include <windows.h>

namespace test
{
namespace
{
// Asked of the system itself, past any patch of the program's imports that a test has made.
std::wstring FinalPath(const std::wstring& path)
{
    static const auto ask =
        FindExport<decltype(&GetFinalPathNameByHandleW)>(GetModuleHandleW(L"kernel32"), "GetFinalPathNameByHandleW");
    const UniqueHandle held(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    wchar_t name[MAX_PATH];
    const DWORD length = held ? ask(held.Get(), name, MAX_PATH, FILE_NAME_NORMALIZED) : 0;
    const std::wstring_view final(name, length < MAX_PATH ? length : 0);
    return std::wstring(final.starts_with(L"\\\\?\\") ? final.substr(4) : final);
}
} // namespace

bool LinkToFolder(const std::wstring& link, const std::wstring& target)
{
    const auto unixName =
        FindExport<char* (*)(const wchar_t*)>(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
    if (!unixName)
        return CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);

    std::string command = std::string("ln -sfn \"") + unixName(target.c_str()) + "\" \"" + unixName(link.c_str()) + '"';
    STARTUPINFOA startup{};
    PROCESS_INFORMATION process{};
    if (!CreateProcessA("Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // Wine gives no handle to a Unix program's process, so the link itself is awaited. What it leaves in the thread's
    // field then is no handle of this program's: once it was 0x80, which closed the key that stood in for HKLM.
    if (process.hProcess)
    {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return WaitUntil([&] {
        const DWORD attributes = GetFileAttributesW(link.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
               CompareStringOrdinal(FinalPath(link).c_str(), -1, target.c_str(), -1, TRUE) == CSTR_EQUAL;
    });
}
} // namespace test
