#pragma once

#include "CString.h"
#include "platform/Handle.h"

namespace NvxUtils
{
// Writes a file that does not exist yet. When a write fails, what there is of the file goes with the object.
class ArchiveCreator
{
public:
    explicit ArchiveCreator(const CString& path);
    ~ArchiveCreator();

    // Whether the file was created and every write so far was complete.
    bool IsArchiveValid() const { return m_file && !m_failed; }

    void Write(const void* bytes, DWORD count);

private:
    CString m_path;
    UniqueHandle m_file;
    bool m_failed = false;
};
} // namespace NvxUtils
