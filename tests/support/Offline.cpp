#include "tests/support/Offline.h"

#include <windows.h>

#include <utility>

// The program's import slot, through which all of its calls go.
extern void* g_connectedStateImport asm("__imp_InternetGetConnectedState");

namespace test
{
namespace
{
BOOL WINAPI ReportNoConnection(DWORD* kind, DWORD)
{
    *kind = 0;
    return FALSE;
}

void* ExchangeImport(void* function)
{
    DWORD protection = 0;
    VirtualProtect(&g_connectedStateImport, sizeof function, PAGE_READWRITE, &protection);
    return std::exchange(g_connectedStateImport, function);
}
} // namespace

Offline::Offline() : m_original(ExchangeImport(reinterpret_cast<void*>(ReportNoConnection))) {}

Offline::~Offline() { ExchangeImport(m_original); }
} // namespace test
