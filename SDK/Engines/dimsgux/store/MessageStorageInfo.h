#pragma once

#include "nvxvka/base/WStringEx.h"
#include "nvxvka/tokens/TokenReplacer.h"
#include "nvxvka/tokens/TokenValueProvider.h"

#include <windows.h>

#include <mutex>

// Where a product's messages are cached. The user has two caches: one serves while a retrieval fills the other, and
// the registry value "CacheNumber" tells every process which is active. The installation may fill a third, common to
// all users. Any thread may call.
//
// A cache that has no folder gives the empty path, whatever the sub-folder, and the caller must then neither read nor
// write. That is so for all three until Init has had a licence and a language, for the active one while
// "CacheNumber" is neither 1 nor 2, and for the user's two when Init finds that someone else could have written a
// folder on their way and cannot move it aside (SecureUserFolder).
class CMessageStorageInfo : public WTokenValueProvider
{
public:
    CMessageStorageInfo() = default;

    // A copy has no next provider.
    CMessageStorageInfo(const CMessageStorageInfo& other);
    CMessageStorageInfo& operator=(const CMessageStorageInfo& other);

    // Takes the licence, source id and language from the tokens, and the active cache from the registry. Each of the
    // user's cache folders is judged the first time in the process that Init meets it. Always true.
    bool Init(const wchar_t* registryKey, const WTokenReplacer& tokens);

    WStringEx GetRegistryKey() const;
    WStringEx GetLicense() const;
    WStringEx GetSourceId() const;

    // The storage knows "<License>", "<SourceID>" and "<LangCode>", and leaves the rest to its next provider.
    bool GetTokenValue(TokenId id, WStringEx& value) override;
    WStringEx ReplaceTokens(const wchar_t* text);

    // The number of the active cache, or of the other one.
    DWORD GetCacheNumber(bool active) const;

    // With false the other cache becomes the active one: for this object alone, or for every process of the user.
    void SelectCache(bool active);
    void SetSwitchCache(bool active);

    // Whether the registry names another cache than the one that is active here.
    bool IsCacheSwitchedElsewhere() const;

    WStringEx GetUserCachePath(bool active, const wchar_t* subFolder) const;
    WStringEx GetCommonCachePath(const wchar_t* subFolder) const;
    WStringEx GetCachePath(bool common, bool active, const wchar_t* subFolder) const;

    WStringEx GetMessagesFolder(bool active) const { return GetUserCachePath(active, kMessagesFolder); }
    WStringEx GetCommonMessagesFolder() const { return GetCommonCachePath(kMessagesFolder); }
    WStringEx GetWorkflowFolder(bool active) const { return GetUserCachePath(active, kWorkflowFolder); }
    WStringEx GetCommonWorkflowFolder() const { return GetCommonCachePath(kWorkflowFolder); }

    // The user's active workflow folder when it exists, else the common one.
    WStringEx GetWorkflowFolderOrCommon() const;

    // The two sub-folders of a cache, and the list that each holds.
    static constexpr const wchar_t* kMessagesFolder = L"Messages";
    static constexpr const wchar_t* kMessagesFile = L"Messages.xml";
    static constexpr const wchar_t* kWorkflowFolder = L"Workflow";
    static constexpr const wchar_t* kWorkflowFile = L"WorkflowMessages.xml";

private:
    struct State
    {
        WStringEx license;
        WStringEx sourceId;
        WStringEx languageCode;
        WStringEx registryKey;
        WStringEx firstCache;
        WStringEx secondCache;
        WStringEx commonCache;
        DWORD cacheNumber = 2;

        DWORD Number(bool active) const;
    };

    State Snapshot() const;

    mutable std::mutex m_mutex;
    State m_state;
};
