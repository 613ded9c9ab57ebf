#include "dimsgux/store/MsgPolicy.h"

#include "nvxvka/base/Logger.h"

namespace NVXVKA
{
bool CMsgPolicy::GetOption(const wchar_t* name, wchar_t* buffer, int* length) const
{
    return m_store && m_store->GetPolicy(name, buffer, length);
}

bool CMsgPolicy::SetOption(const wchar_t* name, const wchar_t* value, bool machineWide) const
{
    return m_store && m_store->SetPolicyScoped(name, value, machineWide);
}

std::optional<bool> CMsgPolicy::FindOptionAllowed(const wchar_t* name) const
{
    if (!m_store)
        return true;
    if (m_store->IsAnyFileHeld())
        return std::nullopt;

    const CString value = m_store->GetValue(name);
    return !EqualsNoCase(value, PolicyValue::kOptOut) && !EqualsNoCase(value, PolicyValue::kDisable);
}

bool CMsgPolicy::IsCommunicationAllowed() const
{
    const auto isUndecided = [this] {
        return !m_store->IsAnyFileHeld() && m_store->GetValue(PolicyOption::kCommunication).IsEmpty();
    };

    // The files are read once more first: the user may have opted out in another program since they were loaded.
    if (m_store && isUndecided() && m_store->Load() && isUndecided())
        SetOption(PolicyOption::kCommunication, PolicyValue::kOptIn, false);
    return IsOptionAllowed(PolicyOption::kCommunication);
}

bool CMsgPolicy::IsAutoUpdateAllowed() const
{
    const CVKAPerformanceLogger scope(L"MP::GAP");
    return IsOptionAllowed(PolicyOption::kAutoUpdate);
}
} // namespace NVXVKA
