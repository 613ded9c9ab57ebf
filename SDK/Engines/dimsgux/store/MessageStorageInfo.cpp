#include "dimsgux/store/MessageStorageInfo.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/FolderTrust.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/base/System.h"

namespace
{
constexpr wchar_t kCacheNumberValue[] = L"CacheNumber";

std::optional<DWORD> ReadCacheNumber(const CString& registryKey)
{
    const std::optional<DWORD> number = RegReadDWord(HKEY_CURRENT_USER, registryKey, kCacheNumberValue);
    return number ? number : RegReadDWord64(HKEY_LOCAL_MACHINE, registryKey, kCacheNumberValue);
}

void WriteCacheNumber(const CString& registryKey, DWORD number)
{
    // Without a key the value would land in the root of the user's registry.
    if (!registryKey.IsEmpty())
        RegSetDWordValue(HKEY_CURRENT_USER, registryKey, kCacheNumberValue, number);
}

// Both or neither: a retrieval fills one cache from the other. A folder that fails is moved aside before anything in
// it is read, so every one is judged before the first is used.
bool UsersOwnCaches(std::initializer_list<WStringEx> caches)
{
    bool own = true;
    for (const WStringEx& cache : caches)
    {
        for (const wchar_t* subFolder : {CMessageStorageInfo::kMessagesFolder, CMessageStorageInfo::kWorkflowFolder})
            own = SecureUserFolder(JoinPath(cache, subFolder)) && own;
    }
    return own;
}

// A sub-folder alone would be taken as relative to the working folder.
WStringEx InCache(const WStringEx& cache, const wchar_t* subFolder)
{
    return cache.IsEmpty() ? WStringEx() : JoinPath(cache, OrEmpty(subFolder));
}
} // namespace

DWORD CMessageStorageInfo::State::Number(bool active) const
{
    const DWORD other = cacheNumber == 1 ? 2 : 1;
    const DWORD number = active ? cacheNumber : other;
    Log(LogLevel::Verbose, L"CMessageStorageInfo::GetCacheNumber: %d - active:%s", number, active ? L"true" : L"false");
    return number;
}

CMessageStorageInfo::CMessageStorageInfo(const CMessageStorageInfo& other) : CMessageStorageInfo() { *this = other; }

CMessageStorageInfo& CMessageStorageInfo::operator=(const CMessageStorageInfo& other)
{
    if (this != &other)
    {
        State state = other.Snapshot();
        const std::scoped_lock lock(m_mutex);
        m_state = std::move(state);
        SetNextProvider(nullptr);
    }
    return *this;
}

CMessageStorageInfo::State CMessageStorageInfo::Snapshot() const
{
    const std::scoped_lock lock(m_mutex);
    return m_state;
}

bool CMessageStorageInfo::Init(const wchar_t* registryKey, const WTokenReplacer& tokens)
{
    // Before locking: the tokens' provider may ask this object for a folder.
    const WStringEx license = tokens.ReplaceTokens(L"<License>");
    const WStringEx sourceId = tokens.ReplaceTokens(L"<SourceID>");
    const WStringEx languageCode = tokens.ReplaceTokens(L"<LangCode>");

    const auto cacheFolder = [&](const WStringEx& root, int number) {
        return FormatText(L"%s\\Nuvix\\Messages\\%s_%s\\%s\\MessageCache%d", root, license, sourceId, languageCode,
                          number);
    };
    const bool hasCaches = !license.IsEmpty() && !languageCode.IsEmpty();
    const WStringEx userRoot = GetAppDataFolder();
    const WStringEx firstCache = hasCaches ? cacheFolder(userRoot, 1) : WStringEx();
    const WStringEx secondCache = hasCaches ? cacheFolder(userRoot, 2) : WStringEx();
    const bool ownCaches = hasCaches && UsersOwnCaches({firstCache, secondCache});

    const std::scoped_lock lock(m_mutex);
    m_state.license = license;
    m_state.sourceId = sourceId;
    m_state.languageCode = languageCode;
    m_state.registryKey = registryKey;
    if (!hasCaches)
        return true;

    if (const std::optional<DWORD> stored = ReadCacheNumber(m_state.registryKey))
        m_state.cacheNumber = *stored;
    else
        WriteCacheNumber(m_state.registryKey, m_state.cacheNumber);

    m_state.firstCache = ownCaches ? firstCache : WStringEx();
    m_state.secondCache = ownCaches ? secondCache : WStringEx();
    m_state.commonCache = cacheFolder(GetCommonAppDataFolder(), 1);
    return true;
}

WStringEx CMessageStorageInfo::GetRegistryKey() const { return Snapshot().registryKey; }

WStringEx CMessageStorageInfo::GetLicense() const { return Snapshot().license; }

WStringEx CMessageStorageInfo::GetSourceId() const { return Snapshot().sourceId; }

bool CMessageStorageInfo::GetTokenValue(TokenId id, WStringEx& value)
{
    switch (id)
    {
    case TokenId::License: value = GetLicense(); return true;
    case TokenId::SourceID: value = GetSourceId(); return true;
    case TokenId::LangCode: value = Snapshot().languageCode; return true;
    default: return GetNextProviderValue(id, value);
    }
}

WStringEx CMessageStorageInfo::ReplaceTokens(const wchar_t* text)
{
    WTokenReplacer replacer;
    replacer.SetValueProvider(this);
    return replacer.ReplaceTokens(text);
}

DWORD CMessageStorageInfo::GetCacheNumber(bool active) const { return Snapshot().Number(active); }

void CMessageStorageInfo::SelectCache(bool active)
{
    const std::scoped_lock lock(m_mutex);
    m_state.cacheNumber = m_state.Number(active);
}

void CMessageStorageInfo::SetSwitchCache(bool active)
{
    const std::scoped_lock lock(m_mutex);
    m_state.cacheNumber = m_state.Number(active);
    WriteCacheNumber(m_state.registryKey, m_state.cacheNumber);
    Log(LogLevel::Verbose, L"CMessageStorageInfo::SetSwitchCache to cache: %d", m_state.cacheNumber);
}

bool CMessageStorageInfo::IsCacheSwitchedElsewhere() const
{
    // Locked throughout, or a switch by another thread of this process would pass for another process's.
    const std::scoped_lock lock(m_mutex);
    return ReadCacheNumber(m_state.registryKey).value_or(m_state.cacheNumber) != m_state.cacheNumber;
}

WStringEx CMessageStorageInfo::GetUserCachePath(bool active, const wchar_t* subFolder) const
{
    const State state = Snapshot();
    switch (state.Number(active))
    {
    case 1: return InCache(state.firstCache, subFolder);
    case 2: return InCache(state.secondCache, subFolder);
    default: return {};
    }
}

WStringEx CMessageStorageInfo::GetCommonCachePath(const wchar_t* subFolder) const
{
    return InCache(Snapshot().commonCache, subFolder);
}

WStringEx CMessageStorageInfo::GetCachePath(bool common, bool active, const wchar_t* subFolder) const
{
    return common ? GetCommonCachePath(subFolder) : GetUserCachePath(active, subFolder);
}

WStringEx CMessageStorageInfo::GetWorkflowFolderOrCommon() const
{
    const WStringEx folder = GetWorkflowFolder(true);
    return FolderExists(folder) ? folder : GetCommonWorkflowFolder();
}
