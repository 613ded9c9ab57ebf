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
#include <utility>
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

} // namespace

LONG OpenFolderBelow(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG disposition,
                     PSECURITY_DESCRIPTOR descriptor, UniqueHandle& folder)
{
    constexpr NTSTATUS kNameInvalid = static_cast<NTSTATUS>(0xC0000033);
    folder.Reset();
    if (name.size() > UNICODE_STRING_MAX_CHARS)
        return kNameInvalid;
    UNICODE_STRING text;
    text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.Buffer = const_cast<wchar_t*>(name.data());
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, parent, descriptor);
    IO_STATUS_BLOCK io{};
    HANDLE opened = nullptr;
    const NTSTATUS status =
        NtCreateFile(&opened, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, disposition,
                     FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (status >= 0)
        folder.Reset(opened);
    return status;
}

WStringEx FinalPathOf(HANDLE handle, DWORD* error)
{
    std::vector<wchar_t> name(MAX_PATH);
    DWORD length = 0;
    for (;;)
    {
        length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
        {
            if (error)
                *error = GetLastError();
            return {};
        }
        if (length < name.size())
            break;
        // Too small: the length asked for counts the terminator.
        name.resize(length);
    }

    // The system names the volume in the form that lifts the length limit.
    if (error)
        *error = ERROR_SUCCESS;
    std::wstring_view path(name.data(), length);
    if (path.starts_with(L"\\\\?\\UNC\\"))
        return WStringEx(L"\\\\") + WStringEx(path.substr(8));
    if (path.starts_with(L"\\\\?\\"))
        path.remove_prefix(4);
    return WStringEx(path);
}

namespace
{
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
    // really lies must be where the shared folder really lies, followed by the rest of the path. So the shared folder's
    // configured path counts wherever it leads, also when it is a link, and a link below it leads out of the shared
    // area, wherever it points. Letters are compared as EqualsNoCase compares them, which is not always as the file
    // system does.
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
// handle that the creation answered: that is the folder just made, whatever has happened to its name since. Answers
// ERROR_SUCCESS when the level is a folder afterwards, and otherwise why it is not.
DWORD CreateSharedLevel(HANDLE parent, const WStringEx& level, PSECURITY_DESCRIPTOR descriptor)
{
    constexpr NTSTATUS kNameCollision = static_cast<NTSTATUS>(0xC0000035);
    UniqueHandle folder;
    const NTSTATUS status = OpenFolderBelow(parent, FileNameOf(level), WRITE_DAC | READ_CONTROL | FILE_READ_ATTRIBUTES,
                                            FILE_CREATE, descriptor, folder);
    if (status == kNameCollision)
    {
        // Whatever took the name meanwhile keeps its rights, as a folder that existed does.
        return FolderExists(level) ? ERROR_SUCCESS : DWORD{ERROR_ALREADY_EXISTS};
    }
    if (status < 0)
        return RtlNtStatusToDosError(status);

    if (!descriptor || !SetKernelObjectSecurity(folder.Get(), DACL_SECURITY_INFORMATION, descriptor))
        Log(LogLevel::Normal, L"Error: the rights of the shared folder %s could not be set (%lu)", level,
            descriptor ? GetLastError() : DWORD{ERROR_NOT_ENOUGH_MEMORY});
    return ERROR_SUCCESS;
}

// Makes the level by its path with Windows' default rights, wherever a link on the way leads by then. Answers
// ERROR_SUCCESS when it is a folder afterwards, also when somebody else made it meanwhile, and otherwise why it is not.
DWORD CreateLevelByPath(const WStringEx& level)
{
    if (CreateDirectoryW(level, nullptr))
        return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    return FolderExists(level) ? ERROR_SUCCESS : error;
}

// Whether the text starts with the name, letters compared without case, followed by a separator or by nothing.
bool StartsWithElement(std::wstring_view text, std::wstring_view name)
{
    return text.size() >= name.size() && EqualsNoCase(text.substr(0, name.size()), name) &&
           (text.size() == name.size() || text[name.size()] == L'\\');
}

// How much of a full path names the drive or the share that it lies on: "C:" or "\\server\share", also in the device
// forms, which lift the length limit ("\\?\C:", "\\.\C:", "\\?\UNC\server\share", "\\.\UNC\server\share", "UNC" in any
// case), or a volume's name after "\\?\" or "\\.\". No level of a tree lies within it. "Global\" after the device
// prefix names the same place as the prefix alone, and is passed over.
//
// No result for what names no volume or share: the root of the system's object namespace ("GLOBALROOT" after the
// device prefix), from which the first level tried would lie above every volume; the named pipes ("pipe" there, or a
// share of that name), where opening a name connects to whoever serves it; and a path after "\??\", which the system
// takes unnormalised and the full path of which is not what it names.
std::optional<size_t> RootLength(std::wstring_view path)
{
    if (path.starts_with(L"\\??\\"))
        return std::nullopt;
    const auto upTo = [&](size_t at) { return std::min(at, path.size()); };
    const auto share = [&](size_t start) -> std::optional<size_t> {
        // The server's name, then the share's.
        const size_t server = path.find(L'\\', start);
        if (server == std::wstring_view::npos)
            return path.size();
        if (StartsWithElement(path.substr(server + 1), L"pipe"))
            return std::nullopt;
        return upTo(path.find(L'\\', server + 1));
    };
    constexpr std::wstring_view kGlobal = L"Global";
    size_t start = path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\") ? 4 : 0;
    while (start > 0 && StartsWithElement(path.substr(start), kGlobal) && start + kGlobal.size() < path.size())
        start += kGlobal.size() + 1;
    if (start > 0 &&
        (StartsWithElement(path.substr(start), L"GLOBALROOT") || StartsWithElement(path.substr(start), L"pipe")))
        return std::nullopt;
    if (start > 0 && StartsWithElement(path.substr(start), L"UNC"))
        return share(start + 4);
    if (start == 0 && path.starts_with(L"\\\\"))
        return share(2);
    if (start + 2 <= path.size() && path[start + 1] == L':')
        return start + 2;
    return upTo(path.find(L'\\', start));
}

// The path as the system takes it, without separators at its end: one after "\\?\" or "\??\" as it is written, since
// the system hands such a path on unchanged, while GetFullPathNameW would make it normal, and any other one full and
// normal.
WStringEx PathAsTaken(const CString& path)
{
    const std::wstring_view text = path;
    if (text.starts_with(L"\\\\?\\") || text.starts_with(L"\\??\\"))
        return WStringEx(text.substr(0, text.find_last_not_of(L'\\') + 1));
    return WithoutTrailingSeparators(FullPathName(path));
}

// Makes the levels of one tree, those whose parent is shared open to every user, and tells the log once for the tree
// when a folder turns out not to lie where its path says.
class TreeMaker
{
public:
    explicit TreeMaker(const std::vector<WStringEx>& sharedRoots) : m_roots(sharedRoots)
    {
        CreateFolderSecurityDescriptor(m_security);
    }
    ~TreeMaker() { FreeFolderSecurityDescriptor(m_security); }
    TreeMaker(const TreeMaker&) = delete;
    TreeMaker& operator=(const TreeMaker&) = delete;

    // Makes one level whose parent exists. A new folder whose parent is shared is opened to every user; any other new
    // folder gets Windows' default rights, which keep it to its user; an existing one keeps its own. Answers
    // ERROR_SUCCESS when the level is a folder afterwards, and otherwise why it is not.
    DWORD CreateLevel(const WStringEx& level)
    {
        if (FolderExists(level))
            return ERROR_SUCCESS;
        const WStringEx parentPath = FolderOf(level);
        const WStringEx written = m_roots.IsEmpty() ? WStringEx() : LongPathName(parentPath);
        if (!m_roots.MayShare(written))
            return CreateLevelByPath(level);

        // The parent is held from the judgement until the new folder is made in it, so that it stays where it was
        // found.
        const UniqueHandle parent = OpenFolderInPlace(parentPath, FILE_ADD_SUBDIRECTORY);
        if (!parent)
        {
            const DWORD openError = GetLastError();
            const DWORD error = CreateLevelByPath(level);
            if (error == ERROR_SUCCESS)
                Log(LogLevel::Normal,
                    L"Error: the folder %s could not be opened to tell whether it is shared (%lu); %s gets the "
                    L"default rights",
                    parentPath, openError, level);
            return error;
        }

        DWORD finalError = ERROR_SUCCESS;
        const WStringEx finalPath = FinalPathOf(parent.Get(), &finalError);
        if (!finalPath.IsEmpty() && m_roots.Share(written, finalPath))
            return CreateSharedLevel(parent.Get(), level, m_security.lpSecurityDescriptor);

        // A folder that does not lie where its path says is what a link planted below a shared folder looks like, and
        // the one thing here that an administrator most needs to hear of, whether the level is then made or not.
        const DWORD error = CreateLevelByPath(level);
        if (!std::exchange(m_refusalLogged, true))
            LogRefusal(parentPath, finalPath, finalError, error == ERROR_SUCCESS ? level : WStringEx());
        return error;
    }

private:
    // Names the folder and where it really lies, or why that could not be told, and the level made in it, if any.
    static void LogRefusal(const WStringEx& folder, const WStringEx& finalPath, DWORD finalError, const WStringEx& made)
    {
        const WStringEx where =
            finalPath.IsEmpty()
                ? FormatText(L"where the folder %s really lies could not be told (%lu)", folder, finalError)
                : FormatText(L"the folder %s really lies at %s", folder, finalPath);
        if (made.IsEmpty())
            Log(LogLevel::Normal, L"Warning: %s", where);
        else
            Log(LogLevel::Normal, L"Warning: %s; %s gets the default rights", where, made);
    }

    const SharedRoots m_roots;
    SECURITY_ATTRIBUTES m_security;
    bool m_refusalLogged = false;
};

// Creates the folder and its missing parents, those below the shared roots open to every user. The first level that
// cannot be made ends the tree, and the log tells which and why.
//
// A level whose name is taken by something that does not look like a folder may be a folder whose attributes this user
// may not read but may pass through, as on a share. So the tree goes on past it, and ends there only when the level
// below it cannot be made either.
//
// The levels are those of the path as the system takes it, and the answer is whether that names a folder afterwards. A
// path that names no volume or share is refused before anything is asked of the system by its name.
bool CreateLevels(const CString& path, const std::vector<WStringEx>& sharedRoots)
{
    const WStringEx full = PathAsTaken(path);
    if (full.IsEmpty())
        return false;
    const std::optional<size_t> root = RootLength(full);
    if (!root)
    {
        Log(LogLevel::Normal, L"Error: the folder %s is not made: its path names no drive, volume or share", path);
        return false;
    }
    if (FolderExists(full))
        return true;

    struct Failure
    {
        size_t length;
        DWORD error;
    };
    std::optional<Failure> inTheWay;
    TreeMaker tree(sharedRoots);
    const std::wstring_view text = full;
    for (size_t at = *root + 1; at <= text.size(); ++at)
    {
        if (at < text.size() && text[at] != L'\\')
            continue;
        const DWORD error = tree.CreateLevel(WStringEx(text.substr(0, at)));
        if (error == ERROR_SUCCESS)
        {
            inTheWay.reset();
            continue;
        }
        if (!inTheWay)
            inTheWay = Failure{at, error};
        if (error == ERROR_ALREADY_EXISTS && at < text.size())
            continue;

        const WStringEx level(text.substr(0, inTheWay->length));
        if (inTheWay->length == text.size())
            Log(LogLevel::Normal, L"Error: the folder %s could not be made (%lu)", level, inTheWay->error);
        else
            Log(LogLevel::Normal, L"Error: the folder %s could not be made (%lu), nor %s within it", level,
                inTheWay->error, full);
        return false;
    }
    return FolderExists(full);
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

namespace
{
UniqueHandle OpenToJudge(const CString& path)
{
    return UniqueHandle(CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}
} // namespace

WStringEx RealPlaceOf(const CString& path)
{
    const UniqueHandle handle = OpenToJudge(path);
    return handle ? FinalPathOf(handle.Get()) : WStringEx();
}

WStringEx RealPlaceOfFile(const CString& path)
{
    const UniqueHandle handle = OpenToJudge(path);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool file = handle && GetFileType(handle.Get()) == FILE_TYPE_DISK &&
                      GetFileInformationByHandle(handle.Get(), &information) &&
                      !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    return file ? FinalPathOf(handle.Get()) : WStringEx();
}

bool IsAtOrBelow(const CString& path, const CString& folder) { return PathBelow(path, folder).has_value(); }
