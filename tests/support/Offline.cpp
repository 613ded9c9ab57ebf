#include "tests/support/Offline.h"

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
} // namespace

Offline::Offline() : ImportPatch(g_connectedStateImport, ReportNoConnection) {}
} // namespace test
