#include "dimsgux/store/Tracker.h"

#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"

#include <algorithm>

namespace
{
constexpr wchar_t kStoreMutex[] = L"Local\\NuvixTrackingStore";

// After this a tracker goes ahead without the lock: a miscount is better than a host that hangs.
constexpr DWORD kLockTimeoutMs = 2000;
} // namespace

WTracker::StoreLock::StoreLock() : m_mutex(CreateMutexW(nullptr, FALSE, kStoreMutex))
{
    const DWORD wait = m_mutex ? WaitForSingleObject(m_mutex.Get(), kLockTimeoutMs) : WAIT_FAILED;
    m_owned = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

WTracker::StoreLock::~StoreLock()
{
    if (m_owned)
        ReleaseMutex(m_mutex.Get());
}

bool WTracker::ProcessResponse(const WStringEx& status)
{
    if (EqualsNoCase(status, L"ok"))
        Reset();
    return true;
}

UniqueKey WTracker::OpenStore(std::wstring_view subKey, REGSAM access) const
{
    return m_regPath.IsEmpty() ? UniqueKey() : OpenKey(HKEY_CURRENT_USER, JoinPath(m_regPath, subKey), access);
}

UniqueKey WTracker::CreateStore(std::wstring_view subKey) const
{
    return m_regPath.IsEmpty() ? UniqueKey() : CreateKey(HKEY_CURRENT_USER, JoinPath(m_regPath, subKey));
}

void WTracker::Increment(HKEY key, const CString& subKey, const CString& name)
{
    const DWORD count = RegReadDWord(key, subKey, name).value_or(0);
    if (count < MAXDWORD)
        RegSetDWordValue(key, subKey, name, count + 1);
}

// Not zeroing: what was counted while the request was in flight must stay pending.
void WTracker::Subtract(HKEY key, const CString& subKey, const CString& name, DWORD reported)
{
    const DWORD count = RegReadDWord(key, subKey, name).value_or(0);
    RegSetDWordValue(key, subKey, name, count - std::min(count, reported));
}
