#include "tests/support/Unelevated.h"

extern void* g_tokenInformationImport asm("__imp_GetTokenInformation");

namespace test
{
namespace
{
BOOL WINAPI ReportMediumIntegrity(HANDLE, TOKEN_INFORMATION_CLASS kind, void* buffer, DWORD size, DWORD* needed)
{
    static SID medium{SID_REVISION, 1, {SECURITY_MANDATORY_LABEL_AUTHORITY}, {SECURITY_MANDATORY_MEDIUM_RID}};
    *needed = sizeof(TOKEN_MANDATORY_LABEL);
    if (kind != TokenIntegrityLevel || size < *needed)
        return FALSE;
    *static_cast<TOKEN_MANDATORY_LABEL*>(buffer) = {{&medium, SE_GROUP_INTEGRITY}};
    return TRUE;
}
} // namespace

Unelevated::Unelevated() : ImportPatch(g_tokenInformationImport, ReportMediumIntegrity) {}
} // namespace test
