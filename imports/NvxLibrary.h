#pragma once

#include "CString.h"
#include "platform/Handle.h"

namespace NvxUtils
{
// A DLL that is loaded on request and unloaded with the object.
class NvxLibrary
{
public:
    explicit NvxLibrary(CString path) : m_path(std::move(path)) {}

    void Load()
    {
        if (!m_module && !m_path.IsEmpty())
            m_module.Reset(LoadLibraryW(m_path));
    }
    bool IsLoaded() const { return static_cast<bool>(m_module); }

    // Null when there is no such export.
    template <typename FunctionPointer>
    FunctionPointer GetExport(const char* name) const
    {
        return FindExport<FunctionPointer>(m_module.Get(), name);
    }

private:
    CString m_path;
    UniqueModule m_module;
};
} // namespace NvxUtils
