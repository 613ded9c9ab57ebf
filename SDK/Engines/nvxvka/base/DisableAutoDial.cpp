#include "nvxvka/base/DisableAutoDial.h"

#include "nvxvka/base/CriticalSection.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Registry.h"

namespace
{
constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr wchar_t kValue[] = L"EnableAutodial";

// Shared by all scopes: one that began inside another would take that one's 0 for the user's choice.
NVXVKA::StaticLock g_lock;
int g_scopes = 0;
std::optional<DWORD> g_userSetting;
} // namespace

CDisableAutoDial::CDisableAutoDial()
{
    const std::lock_guard lock(g_lock);
    if (g_scopes == 0)
    {
        const auto setting = RegReadDWord(HKEY_CURRENT_USER, kKey, kValue);
        g_userSetting = setting && RegSetDWordValue(HKEY_CURRENT_USER, kKey, kValue, 0) ? setting : std::nullopt;
    }
    ++g_scopes;
}

CDisableAutoDial::~CDisableAutoDial()
{
    const std::lock_guard lock(g_lock);
    if (--g_scopes == 0 && g_userSetting)
        Guarded([] { RegSetDWordValue(HKEY_CURRENT_USER, kKey, kValue, *g_userSetting); });
}
