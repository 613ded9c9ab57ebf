/*
 * Lists, creates and copies folders on disk, and writes and reads shell shortcuts. Copying and
 * subfolder listing draw on one directory scan, which gathers its whole list before anything acts
 * on it. A copy carries on past a failed entry and reports the failure at the end. Shortcuts go
 * through the shell's COM objects, and a folder shortcut is a directory that holds a link file and
 * a desktop.ini.
 */
#include "imports/SystemIOFS.h"
#include "platform/Com.h"
#include "platform/Handle.h"

#include <shlobj.h>

namespace SystemIOFS
{
namespace
{
// To the shell, a folder shortcut is a read-only folder with a link of this name, and a desktop.ini naming this class.
constexpr wchar_t kShortcutLink[] = L"target.lnk";
constexpr wchar_t kShortcutClass[] = L"{0AFACED1-E828-11D1-9187-B532F1E9575D}";

struct Entry
{
    CString name;
    DWORD attributes;

    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

std::vector<Entry> Entries(const CString& folder)
{
    std::vector<Entry> entries;
    WIN32_FIND_DATAW data;
    // Within keeps an empty folder name empty, so the search fails and the list stays empty; a
    // bare "*" would list the working folder.
    const UniqueFind find(FindFirstFileW(Path::Within(folder, L"*"), &data));
    for (bool more = static_cast<bool>(find); more; more = FindNextFileW(find.Get(), &data))
    {
        const CString name = data.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back({name, data.dwFileAttributes});
    }
    return entries;
}

bool CopyWritable(const CString& from, const CString& to, DWORD attributes, bool overwrite)
{
    if (!CopyFileW(from, to, !overwrite))
        return GetLastError() == ERROR_FILE_EXISTS;
    // CopyFileW carries the read-only attribute over to the copy, where it would make a later
    // overwriting copy fail.
    return !(attributes & FILE_ATTRIBUTE_READONLY) || SetFileAttributesW(to, attributes & ~FILE_ATTRIBUTE_READONLY);
}

// The destination may lie inside the source, and must not then be copied into itself without end.
bool CopyTree(const CString& from, const CString& to, const CString& destination, bool overwrite)
{
    // Copying C:\a to C:\a\b, the scan of C:\a finds b, and the walk stops there because C:\a\b is
    // the destination. A folder copied onto itself stops here too and counts as done.
    if (Path::Compare(from, destination))
        return true;
    if (!Folder::EnsureExists(to))
        return false;

    bool complete = true;
    for (const Entry& entry : Entries(from))
    {
        const CString source = Path::Combine(from, entry.name);
        const CString target = Path::Combine(to, entry.name);
        // The &= runs the copy even after an earlier failure, where && would skip the remaining
        // entries.
        complete &= entry.IsFolder() ? CopyTree(source, target, destination, overwrite)
                                     : CopyWritable(source, target, entry.attributes, overwrite);
    }
    return complete;
}

bool SaveLink(const CString& target, const CString& path)
{
    // Declared first so that it is destroyed last, after the COM pointers below it.
    const ComApartment apartment;
    const auto link = CreateInstance<IShellLinkW>(CLSID_ShellLink);
    const auto file = QueryAs<IPersistFile>(link);
    return file && SUCCEEDED(link->SetPath(target)) && SUCCEEDED(file->Save(path, TRUE));
}
} // namespace

bool Folder::Exists(const CString& folder)
{
    const DWORD attributes = GetFileAttributesW(folder);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Folder::EnsureExists(const CString& folder)
{
    // This also ends the recursion: the parent of "C:" is the empty path.
    if (folder.IsEmpty())
        return false;
    if (Exists(folder))
        return true;

    // Only the outcome counts: a parent may be hidden from us, and another process may be quicker.
    EnsureExists(Path::GetFolderName(folder));
    CreateDirectoryW(folder, nullptr);
    return Exists(folder);
}

bool Folder::Copy(const CString& from, const CString& to, bool overwrite)
{
    return Exists(from) && CopyTree(from, to, to, overwrite);
}

std::vector<CString> Folder::GetSubFolders(const CString& folder, bool fullPaths)
{
    std::vector<CString> folders;
    for (const Entry& entry : Entries(folder))
    {
        if (entry.IsFolder())
            folders.push_back(fullPaths ? Path::Combine(folder, entry.name) : entry.name);
    }
    return folders;
}

bool Folder::CreateShortcut(const CString& target, const CString& link)
{
    // This fails when link already exists, so the clean-up below can only remove a folder made
    // here.
    if (!CreateDirectoryW(link, nullptr))
        return false;
    if (!SaveLink(target, Path::Combine(link, kShortcutLink)))
    {
        // An empty folder would pass for the shortcut ever after.
        RemoveDirectoryW(link);
        return false;
    }

    const CString description = Path::Combine(link, L"desktop.ini");
    return WritePrivateProfileStringW(L".ShellClassInfo", L"CLSID2", kShortcutClass, description) &&
           WritePrivateProfileStringW(L".ShellClassInfo", L"Flags", L"2", description) &&
           SetFileAttributesW(description, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) &&
           SetFileAttributesW(link, FILE_ATTRIBUTE_READONLY);
}

bool File::Exists(const CString& path) { return Path::Exists(path) && !Folder::Exists(path); }

CString File::GetShortcutTarget(const CString& link)
{
    const CString path = Folder::Exists(link) ? Path::Combine(link, kShortcutLink) : link;
    if (!Exists(path))
        return {};

    const ComApartment apartment;
    const auto shellLink = CreateInstance<IShellLinkW>(CLSID_ShellLink);
    const auto file = QueryAs<IPersistFile>(shellLink);
    wchar_t target[MAX_PATH];
    // GetPath answers S_FALSE, a success code, when the link holds no path, hence the test for
    // S_OK itself.
    if (!file || FAILED(file->Load(path, STGM_READ)) || shellLink->GetPath(target, MAX_PATH, nullptr, 0) != S_OK)
        return {};
    return target;
}
} // namespace SystemIOFS
