#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/System.h"
#include "platform/FileContents.h"

#include <sddl.h>
#include <shellapi.h>
#include <winternl.h>

#include <algorithm>
#include <array>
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

// Where an open file or folder really is, every link followed, as a path that starts with its drive, or with two
// backslashes and its server; empty when it cannot tell.
WStringEx FinalPathOf(HANDLE handle)
{
    std::vector<wchar_t> name(MAX_PATH);
    DWORD length = 0;
    for (;;)
    {
        length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < name.size())
            break;
        // Too small: the length asked for counts the terminator.
        name.resize(length);
    }

    // The system names the volume in the form that lifts the length limit.
    std::wstring_view path(name.data(), length);
    if (path.starts_with(L"\\\\?\\UNC\\"))
        return WStringEx(L"\\\\") + WStringEx(path.substr(8));
    if (path.starts_with(L"\\\\?\\"))
        path.remove_prefix(4);
    return WStringEx(path);
}

// The path with every short name that it holds written long; as it is where that cannot be told.
WStringEx LongPathName(const WStringEx& path)
{
    std::vector<wchar_t> name(MAX_PATH);
    for (;;)
    {
        const DWORD length = GetLongPathNameW(path, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return path;
        if (length < name.size())
            return WStringEx(std::wstring_view(name.data(), length));
        name.resize(length);
    }
}

// Others may go on reading and writing the folder, but neither delete nor rename it while this is held. Traversal is
// asked for because a handle that may only read attributes holds nothing: its sharing is not checked.
UniqueHandle OpenFolderInPlace(const wchar_t* path, DWORD access = 0)
{
    return UniqueHandle(CreateFileW(path, access | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// What follows the folder in the path, from the separator on, when the path is the folder or lies below it.
std::optional<std::wstring_view> PathBelow(std::wstring_view path, std::wstring_view folder)
{
    while (!folder.empty() && folder.back() == L'\\')
        folder.remove_suffix(1);
    while (!path.empty() && path.back() == L'\\')
        path.remove_suffix(1);
    if (folder.empty() || path.size() < folder.size() ||
        (path.size() > folder.size() && path[folder.size()] != L'\\') ||
        !EqualsNoCase(path.substr(0, folder.size()), folder))
        return std::nullopt;
    return path.substr(folder.size());
}

// The folders that the suite's users share, each as it is written and where it really is.
class SharedRoots
{
public:
    explicit SharedRoots(const std::vector<WStringEx>& roots)
    {
        for (const WStringEx& root : roots)
        {
            const WStringEx written = FullPathName(root);
            const UniqueHandle folder = written.IsEmpty() ? UniqueHandle() : OpenFolderInPlace(written);
            if (WStringEx final = folder ? FinalPathOf(folder.Get()) : WStringEx(); !final.IsEmpty())
                m_roots.push_back({LongPathName(written), std::move(final)});
        }
    }

    bool IsEmpty() const { return m_roots.empty(); }

    // Whether a folder's path, written with its long names, names a shared folder or one below it. Either the shared
    // folder's name or its real place may begin it.
    bool MayShare(std::wstring_view written) const
    {
        return std::ranges::any_of(m_roots, [&](const Root& root) {
            return PathBelow(written, root.written) || PathBelow(written, root.finalPath);
        });
    }

    // Whether the folder that the path names is a shared one, or lies below one through real folders alone: where it
    // really lies must be where the shared folder really lies, followed by the rest of the path. So a link at or above
    // a shared folder counts as that folder, and one below it leads out of the shared area, wherever it points. Names
    // are compared as Windows looks them up, without regard to case.
    bool Share(std::wstring_view written, std::wstring_view finalPath) const
    {
        const auto leadsThere = [&](const Root& root, std::wstring_view start) {
            const auto rest = PathBelow(written, start);
            return rest && EqualsNoCase(WithoutTrailingSeparators(JoinPath(root.finalPath, *rest)),
                                        WithoutTrailingSeparators(finalPath));
        };
        return std::ranges::any_of(m_roots, [&](const Root& root) {
            return leadsThere(root, root.written) || leadsThere(root, root.finalPath);
        });
    }

private:
    struct Root
    {
        WStringEx written;
        WStringEx finalPath;
    };
    std::vector<Root> m_roots;
};

// Makes a folder of that name in the folder held, whatever its path may lead to by now, with the rights of a shared
// folder from its first moment. Where the file system ignores rights given then, they are given again through the
// handle that the creation answered: that is the folder just made, whatever has happened to its name since.
void CreateSharedLevel(HANDLE parent, const WStringEx& level, PSECURITY_DESCRIPTOR descriptor)
{
    constexpr NTSTATUS kNameCollision = static_cast<NTSTATUS>(0xC0000035);
    const WStringEx name = FileNameOf(level);
    const std::wstring_view nameView = name;
    if (nameView.size() > UNICODE_STRING_MAX_CHARS)
        return;

    UNICODE_STRING text;
    text.Length = text.MaximumLength = static_cast<USHORT>(nameView.size() * sizeof(wchar_t));
    text.Buffer = const_cast<wchar_t*>(nameView.data());
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, parent, descriptor);
    IO_STATUS_BLOCK io{};
    HANDLE made = nullptr;
    const NTSTATUS status =
        NtCreateFile(&made, WRITE_DAC | READ_CONTROL | FILE_READ_ATTRIBUTES, &attributes, &io, nullptr,
                     FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_CREATE,
                     FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, nullptr, 0);
    if (status < 0)
    {
        // Whatever took the name meanwhile keeps its rights, as a folder that existed does.
        if (status != kNameCollision)
            Log(LogLevel::Normal, L"Error: the shared folder %s could not be made (%lu)", level,
                RtlNtStatusToDosError(status));
        return;
    }

    const UniqueHandle folder(made);
    if (!descriptor || !SetKernelObjectSecurity(folder.Get(), DACL_SECURITY_INFORMATION, descriptor))
        Log(LogLevel::Normal, L"Error: the rights of the shared folder %s could not be set (%lu)", level,
            descriptor ? GetLastError() : DWORD{ERROR_NOT_ENOUGH_MEMORY});
}

// Makes one level whose parent exists. A new folder whose parent is shared is opened to every user; any other new
// folder gets Windows' default rights, which keep it to its user; an existing one keeps its own.
void CreateLevel(const WStringEx& level, const SharedRoots& roots, const SECURITY_ATTRIBUTES& security)
{
    if (FolderExists(level))
        return;
    const WStringEx parentPath = FolderOf(level);
    const WStringEx written = roots.IsEmpty() ? WStringEx() : LongPathName(parentPath);
    if (!roots.MayShare(written))
    {
        CreateDirectoryW(level, nullptr);
        return;
    }

    // The parent is held from the judgement until the new folder is made in it, so that it stays where it was found.
    const UniqueHandle parent = OpenFolderInPlace(parentPath, FILE_ADD_SUBDIRECTORY);
    if (!parent)
    {
        const DWORD error = GetLastError();
        Log(LogLevel::Normal,
            L"Error: the folder %s could not be opened to tell whether it is shared (%lu); %s gets the default rights",
            parentPath, error, level);
    }

    if (parent && roots.Share(written, FinalPathOf(parent.Get())))
        CreateSharedLevel(parent.Get(), level, security.lpSecurityDescriptor);
    else
        CreateDirectoryW(level, nullptr);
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
