#pragma once

#include <windows.h>

#include <utility>

namespace test
{
// While this exists, the running program's calls of one imported function go to another. Those of a DLL do not. The
// slot is the variable "__imp_" and the function's name.
class ImportPatch
{
public:
    template <typename Function>
    ImportPatch(void*& slot, Function* replacement) : m_slot(slot)
    {
        DWORD protection = 0;
        VirtualProtect(&slot, sizeof slot, PAGE_READWRITE, &protection);
        m_original = std::exchange(slot, reinterpret_cast<void*>(replacement));
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    ~ImportPatch() { m_slot = m_original; }

private:
    void*& m_slot;
    void* m_original;
};
} // namespace test
