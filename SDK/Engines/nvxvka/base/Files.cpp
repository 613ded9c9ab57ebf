#include "nvxvka/base/Files.h"

#include "nvxvka/base/Paths.h"
#include "nvxvka/base/System.h"
#include "platform/FileContents.h"

namespace
{
// A file cannot be replaced while a reader or a virus scanner has it open, which is seldom for long.
constexpr int kMoveAttempts = 10;
constexpr DWORD kMovePauseMs = 20;

// What a replaced file's owner has set on it stays, all but read-only.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool MoveOver(const CString& from, const CString& to) noexcept
{
    for (int attempt = 1; !MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING); ++attempt)
    {
        const DWORD error = GetLastError();
        if (attempt == kMoveAttempts || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
            return false;
        Sleep(kMovePauseMs);
    }
    return true;
}
} // namespace

bool FileExists(const CString& path) noexcept
{
    return static_cast<bool>(UniqueHandle(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
}

void MakeWritable(const CString& path) noexcept
{
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path, (attributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL);
}

TemporaryFile::TemporaryFile(const CString& prefix) : TemporaryFile(prefix, FindTempFolder()) {}

TemporaryFile::TemporaryFile(const CString& prefix, const CString& folder)
{
    wchar_t path[MAX_PATH];
    if (!folder.IsEmpty() && GetTempFileNameW(folder, prefix, 0, path) != 0)
        m_path = path;
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept
{
    TemporaryFile previous(std::move(other));
    std::swap(m_path, previous.m_path);
    return *this;
}

TemporaryFile::~TemporaryFile()
{
    if (m_path.IsEmpty())
        return;

    // Whoever gave up on the file may still want to know why.
    const DWORD error = GetLastError();
    DeleteFileW(m_path);
    SetLastError(error);
}

// The target is held by its full path, so that a relative one stays where it pointed when the working folder changes,
// and the new content is gathered in the folder where it will land: a bare name has no folder of its own to stage in.
FileReplacement::FileReplacement(const CString& target)
    : m_target(FullPathName(target)), m_staged(L"new", FolderOf(m_target))
{
}

bool FileReplacement::OpenWriter() noexcept
{
    if (*this && !m_writer)
    {
        m_writer.Reset(CreateFileW(StagingPath(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        m_failed = !m_writer;
    }
    return static_cast<bool>(*this);
}

bool FileReplacement::Write(std::string_view bytes) noexcept
{
    DWORD written = 0;
    m_failed = !OpenWriter() ||
               !WriteFile(m_writer.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
               written != bytes.size();
    return !m_failed;
}

bool FileReplacement::Commit() noexcept
{
    // Flushed first, or a power cut could leave the target's name on an empty file.
    if (!OpenWriter() || !FlushFileBuffers(m_writer.Get()))
        return false;
    m_writer.Reset();

    // Given to the new file before it moves, so that it never shows without them.
    const DWORD attributes = GetFileAttributesW(m_target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kKeptAttributes))
        SetFileAttributesW(StagingPath(), attributes & kKeptAttributes);

    MakeWritable(m_target);
    if (!MoveOver(StagingPath(), m_target))
        return false;
    m_staged.Detach();
    return true;
}

bool ReplaceFileContents(const CString& path, std::string_view bytes)
{
    FileReplacement replacement(path);
    return replacement.Write(bytes) && replacement.Commit();
}

void AppendToFile(const wchar_t* path, std::string_view bytes) noexcept
{
    const UniqueHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !SetFilePointerEx(file.Get(), {}, nullptr, FILE_END))
        return;

    DWORD written = 0;
    WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    FlushFileBuffers(file.Get());
}
