#include "nvxvka/base/Files.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/System.h"
#include "platform/FileContents.h"

#include <sddl.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
struct Entry
{
    WStringEx name;
    DWORD attributes;
};

// No result when the folder cannot be read to its end. The empty path is not taken for the current folder or drive.
std::optional<std::vector<Entry>> ListFolder(const CString& folder)
{
    if (folder.IsEmpty())
        return std::nullopt;
    WIN32_FIND_DATAW found;
    const UniqueFind search(FindFirstFileW(JoinPath(folder, L"*"), &found));
    if (!search)
        return std::nullopt;

    std::vector<Entry> entries;
    do
    {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back({name, found.dwFileAttributes});
    } while (FindNextFileW(search.Get(), &found));

    if (GetLastError() != ERROR_NO_MORE_FILES)
        return std::nullopt;
    return entries;
}

// A link has nothing of its own to delete: what shows through it belongs to somebody else.
bool EmptyFolder(const CString& folder, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return true;

    const auto entries = ListFolder(folder);
    return entries && std::ranges::all_of(*entries, [&](const Entry& entry) {
               const WStringEx path = JoinPath(folder, entry.name);
               if (entry.attributes & FILE_ATTRIBUTE_READONLY)
                   MakeWritable(path);
               if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY))
                   return DeleteFileW(path) != FALSE;
               if (!EmptyFolder(path, entry.attributes))
                   return false;

               // Should this fail, so will the removal of the top folder.
               RemoveDirectoryW(path);
               return true;
           });
}

// Strictly below: a shared folder itself is the system's, and keeps the rights it has.
bool LiesBelow(std::wstring_view path, std::wstring_view root)
{
    while (!root.empty() && root.back() == L'\\')
        root.remove_suffix(1);
    return !root.empty() && path.size() > root.size() + 1 && path[root.size()] == L'\\' &&
           CompareStringOrdinal(path.data(), static_cast<int>(root.size()), root.data(), static_cast<int>(root.size()),
                                TRUE) == CSTR_EQUAL;
}

// Creates the folder and its missing parents. Those that lie below one of the shared roots are opened to every user;
// all others, above those roots or elsewhere, get Windows' default rights, which keep them to their user.
bool CreateLevels(const CString& path, const std::vector<WStringEx>& sharedRoots)
{
    if (FolderExists(path))
        return true;
    // Made absolute first, so that where each level lies can be told from its text.
    const WStringEx full = FullPathName(path).c_str();
    if (full.IsEmpty())
        return false;

    // Without a descriptor, shared folders get the default one too.
    SECURITY_ATTRIBUTES security;
    CreateFolderSecurityDescriptor(security);
    const ScopeExit freeSecurity([&] { FreeFolderSecurityDescriptor(security); });

    // Set after creation rather than given to it, so that it reaches also a file system that ignores the latter.
    const auto create = [&](const WStringEx& level) {
        const bool shared =
            std::ranges::any_of(sharedRoots, [&](const WStringEx& root) { return LiesBelow(level, root); });
        if (CreateDirectoryW(level, nullptr) && shared && security.lpSecurityDescriptor)
            SetFileSecurityW(level, DACL_SECURITY_INFORMATION, security.lpSecurityDescriptor);
    };

    // Levels that exist, and a server's name, simply fail.
    const std::wstring_view text = full;
    for (size_t at = 1; at < text.size(); ++at)
    {
        if (text[at] == L'\\' && text[at - 1] != L':')
            create(WStringEx(text.substr(0, at)));
    }
    create(full);
    return FolderExists(path);
}

bool CopyWithShell(const CString& destination, const CString& source)
{
    // The shell takes lists of paths, which end in a second terminator.
    const std::wstring from = std::wstring(JoinPath(source, L"*")) + L'\0';
    const std::wstring to = std::wstring(destination) + L'\0';

    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_COPY;
    operation.pFrom = from.c_str();
    operation.pTo = to.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}
} // namespace

bool FolderExists(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(WithTrailingBackslash(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolderSecurityDescriptor(SECURITY_ATTRIBUTES& attributes) noexcept
{
    attributes = {sizeof attributes, nullptr, FALSE};
    return ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;GA;;;SY)(A;OICI;GA;;;WD)(A;OICI;GA;;;BA)",
                                                                SDDL_REVISION_1, &attributes.lpSecurityDescriptor,
                                                                nullptr);
}

void FreeFolderSecurityDescriptor(SECURITY_ATTRIBUTES& attributes) noexcept
{
    LocalFree(std::exchange(attributes.lpSecurityDescriptor, nullptr));
}

bool CreateFolderTree(const CString& path)
{
    return CreateLevels(path, {GetCommonAppDataFolder(), GetPublicDocumentsFolder()});
}

bool CreatePrivateFolderTree(const CString& path) { return CreateLevels(path, {}); }

bool CopyFolderContents(const CString& destination, const CString& source)
{
    if (!CreateFolderTree(destination) || !FolderExists(source))
        return false;
    return CopyWithShell(destination, source) || CopyFolderTree(destination, source);
}

bool CopyFolderTree(const CString& destination, const CString& source)
{
    const auto entries = ListFolder(source);
    if (!entries || !CreateFolderTree(destination))
        return false;

    return std::ranges::all_of(*entries, [&](const Entry& entry) {
        const WStringEx from = JoinPath(source, entry.name);
        const WStringEx to = JoinPath(destination, entry.name);
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY)
            return CopyFolderTree(to, from);

        // The copy of a read-only or hidden file is like it, and would be in the way of the next one.
        if (CopyFileW(from, to, FALSE))
            return true;
        SetFileAttributesW(to, FILE_ATTRIBUTE_NORMAL);
        return CopyFileW(from, to, FALSE) != FALSE;
    });
}

bool DeleteFolderTree(const CString& path)
{
    // With a separator at its end, a link's name can stand for what the link leads to.
    const WStringEx folder = WithoutTrailingSeparators(path);
    if (!FolderExists(folder) || folder.Right(1) == L":")
        return false;
    return EmptyFolder(folder, GetFileAttributesW(folder)) && RemoveDirectoryW(folder);
}
