// The client's state: its cores, its registry values and the caches.
#include "dimsgux/server/MsgUtil.h"

#include "Addresses.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/net/CommunicationDump.h"

namespace
{
constexpr wchar_t kServletPath[] = L"/servlet/MessageCenterServer";
constexpr wchar_t kLaunchesSubKey[] = L"msgsys";
constexpr wchar_t kLaunchesValue[] = L"Launches";
} // namespace

namespace NVXVKA
{
std::shared_ptr<CMsgUtil> CMsgUtil::Create() { return std::shared_ptr<CMsgUtil>(new CMsgUtil); }

void CMsgUtil::SetCore(CVKAPrivilegeCore* core)
{
    const std::lock_guard lock(m_mutex);
    if (core && !m_core)
        m_core = core->KeepAlive();
}

CVKAPrivilegeCore* CMsgUtil::Core() const
{
    const std::lock_guard lock(m_mutex);
    return m_core.get();
}

WVKACoreBase* CMsgUtil::MainCore() const
{
    const CVKAPrivilegeCore* core = Core();
    return core ? core->GetCoreBase() : nullptr;
}

std::vector<WVKACoreBase*> CMsgUtil::AllCores() const
{
    return MainCore() ? Core()->GetEngine()->GetAllCores() : std::vector<WVKACoreBase*>();
}

void CMsgUtil::SetAppContext(const CString& context)
{
    const std::lock_guard lock(m_mutex);
    m_appContext = context;
}

WStringEx CMsgUtil::GetAppContext() const
{
    const std::lock_guard lock(m_mutex);
    return m_appContext;
}

WStringEx CMsgUtil::GetBaseKeyPath() const
{
    const WVKACoreBase* core = MainCore();
    return core ? core->RegPathName() : WStringEx();
}

WStringEx CMsgUtil::GetMessageServerURL(const CString& baseKey)
{
    const WStringEx url = ReadWebSetting(baseKey, L"MessageServerURL");
    return url.IsEmpty() ? WithoutTrailingSeparators(Addresses::kMessageServer) + kServletPath : url;
}

DWORD CMsgUtil::GetLaunchCount(const CString& baseKey)
{
    return RegReadDWord(HKEY_CURRENT_USER, JoinPath(baseKey, kLaunchesSubKey), kLaunchesValue).value_or(0);
}

void CMsgUtil::SetLaunchCount(const CString& baseKey, DWORD count)
{
    // Without a key the counter would land in the root of the user's registry.
    if (!baseKey.IsEmpty())
        RegSetDWordValue(HKEY_CURRENT_USER, JoinPath(baseKey, kLaunchesSubKey), kLaunchesValue, count);
}

void CMsgUtil::IncrementLaunchCount(const CString& baseKey) { SetLaunchCount(baseKey, GetLaunchCount(baseKey) + 1); }

std::vector<CMessageStorageInfo*> CMsgUtil::GetStorageInfos() const
{
    std::vector<CMessageStorageInfo*> storages;
    for (WVKACoreBase* core : AllCores())
        storages.push_back(core->GetMessageStorageInfo());
    return storages;
}

void CMsgUtil::SelectCache(bool active)
{
    for (CMessageStorageInfo* storage : GetStorageInfos())
        storage->SelectCache(active);
}

void CMsgUtil::SwitchCache(std::span<WVKACoreBase* const> cores, bool keepActive)
{
    for (WVKACoreBase* core : cores)
    {
        core->GetMessageStorageInfo()->SetSwitchCache(keepActive);
        core->InitMessageStorage();
    }
}

bool CMsgUtil::IsCacheSwitchedElsewhere() const
{
    WVKACoreBase* core = MainCore();
    return core && core->GetMessageStorageInfo()->IsCacheSwitchedElsewhere();
}

WStringEx CMsgUtil::GetMessagesFolder(bool active) const
{
    WVKACoreBase* core = MainCore();
    return core ? core->GetMessageStorageInfo()->GetMessagesFolder(active) : WStringEx();
}

WStringEx CMsgUtil::GetCommonMessagesFolder() const
{
    WVKACoreBase* core = MainCore();
    return core ? core->GetMessageStorageInfo()->GetCommonMessagesFolder() : WStringEx();
}
} // namespace NVXVKA
