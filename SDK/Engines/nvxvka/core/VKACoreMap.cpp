// Making the cores, and finding them.
#include "nvxvka/core/VKACoreMap.h"

#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"

#include <algorithm>

namespace
{
constexpr size_t kMaxLicenseName = 10;

// A key may go on after a licence name of the full length.
bool MatchesLicense(const WVKACoreBase& core, std::wstring_view key)
{
    return EqualsNoCase(core.LicenseName(), key.substr(0, kMaxLicenseName));
}
} // namespace

Owned<WVKACoreMap> CreateVKACoreMap() { return Owned<WVKACoreMap>(new WVKACoreMap); }

void WVKACoreMap::Release() noexcept { delete this; }

bool WVKACoreMap::Init(const CoreInitValues& values, IVKA_UIBase* ui)
{
    return Guarded(false, [&] {
        // Workers and secondary cores may be using the one that there is.
        if (m_mainCore)
            return true;
        Owned<WVKACoreBase> core = WVKACoreBase::Create(*this);
        if (!core->Init(values, ui))
            return false;
        Connect(*core);
        m_mainCore = std::move(core);
        return true;
    });
}

template <typename Initialise>
bool WVKACoreMap::CreateKeyedCore(const wchar_t* key, IVKA_UIBase* ui, Initialise initialise)
{
    // A UI object that nobody else holds, and that no core takes, ends here.
    const ComPtr<IVKA_UIBase> held = ui;
    if (IsNullOrEmpty(key) || !ui || !m_mainCore)
        return false;
    if (FindCore(key))
        return true;

    Owned<WVKACoreBase> core = WVKACoreBase::Create(*this);
    if (!initialise(*core))
        return false;
    Connect(*core);
    core->SetProductKey(key);

    // Filed last, so that a worker never finds a core that is half made.
    const std::lock_guard lock(m_tableMutex);
    m_keyedCores.emplace(key, std::move(core));
    return true;
}

bool WVKACoreMap::CreateSecondaryCore(const wchar_t* key, const CoreInitValues& values, IVKA_UIBase* ui)
{
    return Guarded(false, [&] {
        const NVXVKA::CVKAPerformanceLogger timer(L"CSL");
        const WInvalidParameterGuard guard;
        return CreateKeyedCore(key, ui, [&](WVKACoreBase& core) {
            core.SetParentCore(GetMainCore(), nullptr);
            return core.Init(values, ui);
        });
    });
}

bool WVKACoreMap::CreateSecondaryCoreRT(const wchar_t* key, const RuntimeCoreValues& values, IVKA_UIBase* ui)
{
    return Guarded(false, [&] {
        const NVXVKA::CVKAPerformanceLogger timer(L"CSLRT");
        return CreateKeyedCore(key, ui, [&](WVKACoreBase& core) {
            // It has no parent yet while it starts up, so this counts as a launch of its product.
            if (!core.Init(GetMainCore(), values, ui))
                return false;
            core.SetParentCore(GetMainCore(), nullptr);
            return true;
        });
    });
}

WVKACoreBase* WVKACoreMap::FindCore(const wchar_t* key) const
{
    if (IsNullOrEmpty(key))
        return GetMainCore();
    const std::lock_guard lock(m_tableMutex);
    const auto found = m_keyedCores.find(key);
    return found == m_keyedCores.end() ? nullptr : found->second.get();
}

WVKACoreBase* WVKACoreMap::FindCoreByLicense(const wchar_t* license) const
{
    if (IsNullOrEmpty(license))
        return GetMainCore();
    for (WVKACoreBase* core : GetAllCores())
    {
        if (MatchesLicense(*core, license))
            return core;
    }
    return nullptr;
}

WVKACoreBase* WVKACoreMap::FindCoreByLicenseAndSource(const wchar_t* license, const wchar_t* sourceId) const
{
    if (IsNullOrEmpty(license) || IsNullOrEmpty(sourceId))
        return nullptr;
    for (WVKACoreBase* core : GetAllCores())
    {
        const WTokenReplacer& tokens = *core->GetTokenReplacer();
        if (tokens.ReplaceTokens(L"<license>") == license && tokens.ReplaceTokens(L"<sourceId>") == sourceId)
            return core;
    }
    return nullptr;
}

CoreTable WVKACoreMap::GetCoreTable() const
{
    CoreTable table;
    const std::lock_guard lock(m_tableMutex);
    for (const auto& [key, core] : m_keyedCores)
        table.emplace(key, core.get());
    return table;
}

std::vector<WVKACoreBase*> WVKACoreMap::GetAllCores() const
{
    std::vector<WVKACoreBase*> cores;
    if (m_mainCore)
        cores.push_back(m_mainCore.get());
    const std::lock_guard lock(m_tableMutex);
    for (const auto& [key, core] : m_keyedCores)
        cores.push_back(core.get());
    return cores;
}

WVKACoreBase* WVKACoreMap::FindAccountCore() const
{
    const CoreTable table = GetCoreTable();
    const auto signedIn =
        std::find_if(table.begin(), table.end(), [](const auto& entry) { return entry.second->IsSignedIn(); });
    if (signedIn != table.end())
        return signedIn->second;
    return table.empty() ? nullptr : table.begin()->second;
}

// Asking each core in turn for its first value that is not empty would take the identity from one account and the
// numbers from another, since a core that nobody signed in to answers "0" for each number.
bool WVKACoreMap::GetTokenValue(TokenId id, WStringEx& value) const
{
    value.Empty();
    if (WVKACoreBase* core = FindAccountCore())
        core->GetTokenValue(id, value);
    return !value.IsEmpty();
}

bool WVKACoreMap::IsAnySecondarySignedIn() const
{
    const WVKACoreBase* core = FindAccountCore();
    return core && core->IsSignedIn();
}

void WVKACoreMap::Connect(WVKACoreBase& core) const
{
    core.SetOnlineWebServices(m_webServices);
    if (IVKA_UIBase* ui = core.GetUIBase())
        ui->SetCommandSink(m_sink);
}

void WVKACoreMap::SetOnlineWebServices(CVKAOnlineWebServices* services)
{
    m_webServices = services;
    for (WVKACoreBase* core : GetAllCores())
        core->SetOnlineWebServices(services);
}

void WVKACoreMap::SetCommandSink(IVKACommandSink* sink)
{
    m_sink = sink;
    for (WVKACoreBase* core : GetAllCores())
        Connect(*core);
}

void WVKACoreMap::Disconnect()
{
    m_webServices = nullptr;
    m_sink = nullptr;
    for (WVKACoreBase* core : GetAllCores())
    {
        Connect(*core);
        if (IVKA_UIBase* ui = core->GetUIBase())
            ui->SetMessageData(nullptr);
    }
}
