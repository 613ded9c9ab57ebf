// Files and folders. Failure is told by the result alone, and partial work on a tree is not undone.
#pragma once

#include "nvxvka/base/WStringEx.h"
#include "platform/Handle.h"

#include <string_view>

// Whether the file can be opened for reading with no sharing: one that somebody holds open counts as absent.
bool FileExists(const CString& path) noexcept;
bool FolderExists(const CString& path);

// Create the folder and its missing parents, and answer whether it is there afterwards.
//
// CreateFolderTree decides the rights from where a folder really lies. Below the all-users application data and the
// public documents, which the suite's users share, every folder that it makes through real folders is open to every
// user, so that the download manager and other users' engines can write there; a link to one of those two counts as
// that folder. Any other folder, such as one in the user's profile or one that a link below a shared folder leads to,
// wherever that is, gets Windows' default rights, which keep it to its user; so do the shared folders themselves and
// what lies above them. A folder that exists keeps its rights.
// CreatePrivateFolderTree gives the default rights wherever the folder lies: for one that a host names for its user.
bool CreateFolderTree(const CString& path);
bool CreatePrivateFolderTree(const CString& path);

// The access list of the shared folders: everything for the system, for administrators and for Everyone, inherited.
bool CreateFolderSecurityDescriptor(SECURITY_ATTRIBUTES& attributes) noexcept;
void FreeFolderSecurityDescriptor(SECURITY_ATTRIBUTES& attributes) noexcept;

// Copy all that is in the source into the destination, which is created; files of the same name are overwritten.
// CopyFolderContents lets the shell try first, silently.
bool CopyFolderContents(const CString& destination, const CString& source);
bool CopyFolderTree(const CString& destination, const CString& source);

// Deletes the folder with all that is in it, read-only files too. A link to a folder is removed, never followed.
// A drive's root is refused.
bool DeleteFolderTree(const CString& path);

// Clears the read-only attribute, when the file has it, and leaves the others.
void MakeWritable(const CString& path) noexcept;

// Owns a file's name, and deletes the file when it goes.
class TemporaryFile
{
public:
    // Owns nothing.
    TemporaryFile() noexcept = default;

    // Creates an empty file of a new name that starts with the prefix (up to three characters), in the temporary
    // folder or in the one given. When that fails, it owns nothing.
    explicit TemporaryFile(const CString& prefix);
    TemporaryFile(const CString& prefix, const CString& folder);

    TemporaryFile(TemporaryFile&& other) noexcept : m_path(other.Detach()) {}
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    ~TemporaryFile();

    explicit operator bool() const noexcept { return !m_path.IsEmpty(); }
    const WStringEx& Path() const noexcept { return m_path; }

    // Lets the file live on, and answers its path.
    WStringEx Detach() noexcept { return std::exchange(m_path, {}); }

private:
    WStringEx m_path;
};

// A file's next content, gathered beside it and then moved over it, so that the target is always the old file or the
// whole new one. Without a successful Commit nothing is left behind. The target's folder must exist.
class FileReplacement
{
public:
    explicit FileReplacement(const CString& target);

    // Whether all has gone well so far.
    explicit operator bool() const noexcept { return m_staged && !m_failed; }

    // Appends to the new content. After one failure, Commit fails too.
    bool Write(std::string_view bytes) noexcept;

    // Where the new content is gathered, for a writer that wants a path instead of calling Write.
    const WStringEx& StagingPath() const noexcept { return m_staged.Path(); }

    // Puts the new content in the target's place, even when the target is read-only. The new file has the old one's
    // attributes, hidden and system among them, but is not read-only. On failure GetLastError tells why.
    bool Commit() noexcept;

private:
    bool OpenWriter() noexcept;

    WStringEx m_target;
    TemporaryFile m_staged;
    UniqueHandle m_writer;
    bool m_failed = false;
};

// Creates or replaces the file, whole or not at all.
bool ReplaceFileContents(const CString& path, std::string_view bytes);

// Adds the bytes to the end of the file, which is created when missing, and flushes them. Nobody else may have the file
// open; a failure is not reported.
void AppendToFile(const wchar_t* path, std::string_view bytes) noexcept;
