/*
 * Joins, splits and compares paths as text, and asks the system for absolute forms, existence, a
 * module's file and the shell's folders. Joining and splitting accept both kinds of slash, while
 * comparison first brings both sides to one form. An empty folder never gains a backslash, which
 * would turn it into a root.
 */
#include "imports/SystemIOFS.h"
#include "platform/FileContents.h"
#include "platform/Text.h"

#include <shlobj.h>

#include <algorithm>

namespace SystemIOFS::Path
{
namespace
{
constexpr std::wstring_view kSeparators = L"\\/";
constexpr DWORD kLongestPath = 32768;

CString ShellFolder(int id)
{
    wchar_t path[MAX_PATH];
    // S_FALSE, also a success code, means that the folder does not exist, so only S_OK counts.
    return SHGetFolderPathW(nullptr, id | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK ? path : L"";
}

CString Comparable(CString path)
{
    Canonicalize(path);
    AddBackslash(path);
    return path;
}
} // namespace

CString Combine(const CString& first, const CString& second)
{
    if (first.IsEmpty())
        return second;

    std::wstring_view head = first;
    std::wstring_view tail = second;
    // "C:\" and "\a" give "C:\a". For a head of separators alone, npos + 1 wraps to 0 and leaves
    // it empty.
    head = head.substr(0, head.find_last_not_of(kSeparators) + 1);
    tail.remove_prefix(std::min(tail.find_first_not_of(kSeparators), tail.size()));
    return CString(head) + L'\\' + CString(tail);
}

CString Within(const CString& folder, const CString& name) { return folder.IsEmpty() ? folder : Combine(folder, name); }

void Canonicalize(CString& path)
{
    if (path.IsEmpty())
        return;

    if (const std::wstring full = FullPathName(path); !full.empty())
        path = full.c_str();
}

void AddBackslash(CString& path)
{
    if (!path.IsEmpty() && path.Right(1) != L"\\")
        path += L'\\';
}

void Append(CString& path, const CString& tail) { path = Combine(path, tail); }

CString GetFolderName(const CString& path)
{
    const std::wstring_view text = path;
    const size_t separator = text.find_last_of(kSeparators);
    // "C:\a\" gives "C:\a", and "C:" gives the empty path, on which Folder::EnsureExists relies to
    // stop.
    return text.substr(0, separator == std::wstring_view::npos ? 0 : separator);
}

bool Compare(const CString& left, const CString& right)
{
    // Two empty paths do not count as the same, since neither names anything.
    return !left.IsEmpty() && EqualsNoCase(Comparable(left), Comparable(right));
}

bool Exists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

CString GetProcessFileName(HINSTANCE module)
{
    std::vector<wchar_t> path(kLongestPath);
    // A failed call answers 0, which makes the result empty.
    return {path.data(), static_cast<int>(GetModuleFileNameW(module, path.data(), kLongestPath))};
}

CString GetAppDataFolder() { return ShellFolder(CSIDL_APPDATA); }
CString GetDocumentsFolder() { return ShellFolder(CSIDL_PERSONAL); }
CString GetCommonDocumentsFolder() { return ShellFolder(CSIDL_COMMON_DOCUMENTS); }
CString GetCommonAppDataFolder() { return ShellFolder(CSIDL_COMMON_APPDATA); }
} // namespace SystemIOFS::Path
