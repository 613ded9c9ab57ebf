/*
 * Writes a new file piece by piece and deletes it on destruction if a write failed. After the
 * first failure, further writes are ignored.
 */
#include "imports/ArchiveCreator.h"

namespace NvxUtils
{
// CREATE_NEW fails when the file exists. m_failed stays false then, so the destructor leaves that
// file alone.
ArchiveCreator::ArchiveCreator(const CString& path)
    : m_path(path), m_file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr))
{
}

ArchiveCreator::~ArchiveCreator()
{
    if (!m_failed)
        return;
    // The file was opened without sharing, so it cannot be deleted until this handle is closed.
    m_file.Reset();
    DeleteFileW(m_path);
}

void ArchiveCreator::Write(const void* bytes, DWORD count)
{
    DWORD written = 0;
    if (IsArchiveValid())
        m_failed = !WriteFile(m_file.Get(), bytes, count, &written, nullptr) || written != count;
}
} // namespace NvxUtils
