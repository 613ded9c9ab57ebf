#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"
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

// Where an open file or folder really is, every link followed, in the form that the system gives for all handles;
// empty when it cannot tell.
WStringEx FinalPathOf(HANDLE handle)
{
    std::vector<wchar_t> name(MAX_PATH);
    for (;;)
    {
        const DWORD length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < name.size())
            return WStringEx(std::wstring_view(name.data(), length));
        // Too small: the length asked for counts the terminator.
        name.resize(length);
    }
}

// Others may go on reading and writing the folder, but neither delete nor rename it while this is held. Traversal is
// asked for because a handle that may only read attributes holds nothing: its sharing is not checked.
UniqueHandle OpenFolderInPlace(const wchar_t* path)
{
    return UniqueHandle(CreateFileW(path, FILE_TRAVERSE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool IsAtOrBelow(std::wstring_view path, std::wstring_view root)
{
    while (!root.empty() && root.back() == L'\\')
        root.remove_suffix(1);
    while (!path.empty() && path.back() == L'\\')
        path.remove_suffix(1);
    return !root.empty() && path.size() >= root.size() && (path.size() == root.size() || path[root.size()] == L'\\') &&
           CompareStringOrdinal(path.data(), static_cast<int>(root.size()), root.data(), static_cast<int>(root.size()),
                                TRUE) == CSTR_EQUAL;
}

// The folders that the suite's users share, told by where they really are, so that neither a link to one nor a link
// planted in one can make a folder elsewhere count as shared.
class SharedRoots
{
public:
    explicit SharedRoots(const std::vector<WStringEx>& roots)
    {
        for (const WStringEx& root : roots)
        {
            const UniqueHandle folder = OpenFolderInPlace(WithTrailingBackslash(root));
            if (WStringEx final = folder ? FinalPathOf(folder.Get()) : WStringEx(); !final.IsEmpty())
                m_finalPaths.push_back(std::move(final));
        }
    }

    bool IsEmpty() const { return m_finalPaths.empty(); }

    // Strictly below: a shared folder itself is the system's, and keeps the rights it has.
    bool HaveBelow(std::wstring_view finalPath) const
    {
        return std::ranges::any_of(m_finalPaths, [&](const WStringEx& root) {
            return IsAtOrBelow(finalPath, root) && !IsAtOrBelow(root, finalPath);
        });
    }

    bool HaveAtOrBelow(std::wstring_view finalPath) const
    {
        return std::ranges::any_of(m_finalPaths, [&](const WStringEx& root) { return IsAtOrBelow(finalPath, root); });
    }

private:
    std::vector<WStringEx> m_finalPaths;
};

// Opens the folder just made to every user, through a handle to that folder itself. Nothing is opened when the name
// leads elsewhere by now: to a link that has taken the folder's place, or through a folder above it that has moved.
void OpenToEveryone(const WStringEx& level, std::wstring_view expectedFinalPath, const SharedRoots& roots,
                    PSECURITY_DESCRIPTOR descriptor)
{
    const UniqueHandle folder(CreateFileW(
        level, WRITE_DAC | READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!folder || !GetFileInformationByHandle(folder.Get(), &information))
    {
        Log(LogLevel::Normal, L"Error: the shared folder %s could not be opened to give it its rights (%lu)", level,
            GetLastError());
        return;
    }

    const WStringEx finalPath = FinalPathOf(folder.Get());
    const DWORD attributes = information.dwFileAttributes;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !EqualsNoCase(finalPath, expectedFinalPath) || !roots.HaveBelow(finalPath))
    {
        Log(LogLevel::Normal, L"Error: the shared folder %s was replaced before it got its rights; it now leads to %s",
            level, finalPath);
        return;
    }
    if (!descriptor || !SetKernelObjectSecurity(folder.Get(), DACL_SECURITY_INFORMATION, descriptor))
        Log(LogLevel::Normal, L"Error: the rights of the shared folder %s could not be set (%lu)", level,
            descriptor ? GetLastError() : DWORD{ERROR_NOT_ENOUGH_MEMORY});
}

// Makes one level whose parent exists. A new folder whose parent really lies below a shared root is opened to every
// user; any other new folder gets Windows' default rights, which keep it to its user; an existing one keeps its own.
void CreateLevel(const WStringEx& level, const SharedRoots& roots, SECURITY_ATTRIBUTES& security)
{
    if (FolderExists(level))
        return;

    // The parent is held from the decision until the new folder has its rights, so that it stays where it was found.
    const UniqueHandle parent = roots.IsEmpty() ? UniqueHandle() : OpenFolderInPlace(FolderOf(level));
    const WStringEx parentPath = parent ? FinalPathOf(parent.Get()) : WStringEx();
    const bool shared = !parentPath.IsEmpty() && roots.HaveAtOrBelow(parentPath);

    // Windows gives the folder its rights as it makes it. Where a file system ignores them then, they are given again.
    if (CreateDirectoryW(level, shared ? &security : nullptr) && shared)
        OpenToEveryone(level, JoinPath(parentPath, FileNameOf(level)), roots, security.lpSecurityDescriptor);
}

// Creates the folder and its missing parents, those below the shared roots open to every user.
bool CreateLevels(const CString& path, const std::vector<WStringEx>& sharedRoots)
{
    if (FolderExists(path))
        return true;
    const WStringEx full = WithoutTrailingSeparators(FullPathName(path));
    if (full.IsEmpty())
        return false;

    const SharedRoots roots(sharedRoots);
    SECURITY_ATTRIBUTES security;
    CreateFolderSecurityDescriptor(security);
    const ScopeExit freeSecurity([&] { FreeFolderSecurityDescriptor(security); });

    // A drive has no level to make, and the levels of a server's name simply fail.
    const std::wstring_view text = full;
    for (size_t at = 1; at < text.size(); ++at)
    {
        if (text[at] == L'\\' && text[at - 1] != L':')
            CreateLevel(WStringEx(text.substr(0, at)), roots, security);
    }
    CreateLevel(full, roots, security);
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
