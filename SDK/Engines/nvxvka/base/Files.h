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
// CreateFolderTree decides the rights from where a folder really lies. The shared folders are the all-users
// application data and the public documents, which the suite's users share; each counts as its path is configured,
// even when that path is itself a link, wherever the link leads at the time, and as the place where it really lies. A
// folder that the call makes in a shared folder, or below one through real folders alone, is open to every user, so
// that the download manager and other users' engines can write there. Every other folder that it makes gets Windows'
// default rights, which keep it to its user: one in the user's profile, one that a link below a shared folder leads to,
// wherever that is, and one whose path names a shared folder in another spelling, such as another link to it, the
// "\\?\" form or another drive letter of its volume; so do the shared folders themselves and what lies above them.
// Short names count as the long ones. Letters are compared one by one, lowered as the invariant locale lowers them,
// which is not always as the file system compares them. A folder that exists keeps its rights. On a network share the
// real place is the name that the system gives, which does not show a link that the server follows.
//
// When a new folder gets the default rights because the folder that it goes into cannot be opened, the log says so.
// When that folder does not lie where its path says, or where it lies cannot be told, the log says so once for the
// tree, whether the new folder is then made or not. A level whose name is taken by something that does not look like a
// folder may be a folder whose attributes this user may not read, and the tree goes on past it; such a folder cannot be
// opened either, so a level made in it is one whose folder cannot be opened. The tree ends at the first level that
// cannot be made, or at such a level when the one below it cannot be made either, and the log names that level, why it
// failed and the tree. The drive or share that the path begins with is no level: "\\server\share", also after
// "\\?\UNC\" or "\\.\UNC\", in any case.
//
// A path after "\\?\" is made as it is written, as the system takes it: a level keeps a dot or blank at its end, and a
// level "." or ".." is handed on too, which a file system refuses as a name, so the tree ends there. Any other path is
// made full and normal first. The answer is whether the folder that the path names is there. A path that names no
// volume or share is refused, and the log says so, before the system is asked anything by its name: one after "\??\",
// one that leads to "GLOBALROOT" after "\\?\" or "\\.\", and one that names a pipe, there or as the share "pipe" of a
// server.
//
// CreatePrivateFolderTree gives the default rights wherever the folder lies: for one that serves a single user, such as
// the download folder that a job names.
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
    // folder or in the one given. When that fails, or there is no such folder, it owns nothing.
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
// whole new one. Without a successful Commit nothing is left behind. The target's folder must exist. A relative target
// is taken from the working folder as it is when the replacement is made, and staged in the folder that it names.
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

// Opens the folder of that name in the folder held, or with FILE_CREATE as the disposition makes it there, giving a
// folder that it makes the descriptor, which may be null. The name is looked up in the folder held, whatever the path
// of that may lead to by now, and a link at the name itself is opened, not followed. The handle has the access asked
// for, and its calls wait until they are done. Answers the system's status, an NTSTATUS; the handle is set when that is
// no error, and reset otherwise.
LONG OpenFolderBelow(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG disposition,
                     PSECURITY_DESCRIPTOR descriptor, UniqueHandle& folder);

// Where an open file or folder really lies, every link followed, as a path that starts with its drive, or with two
// backslashes and its server; empty when it cannot tell, and then the error, if asked for, says why.
WStringEx FinalPathOf(HANDLE handle, DWORD* error = nullptr);

// Where a file or folder really lies, every link followed, as a path that starts with its drive, or with two
// backslashes and its server for one on a network share; empty when it cannot be opened or told. The answer is a
// name, and the thing may be moved or a link put in its way a moment later.
WStringEx RealPlaceOf(const CString& path);

// The same for an ordinary file, judged through the handle that it is told by; empty for a folder or a device.
WStringEx RealPlaceOfFile(const CString& path);

// Whether the path names the folder or lies below it, by their texts, letters compared without case.
bool IsAtOrBelow(const CString& path, const CString& folder);
