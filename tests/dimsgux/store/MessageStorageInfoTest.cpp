/*
 * The tests check how a storage object builds its cache folders from the license, source and
 * language tokens, and how it chooses between caches 1 and 2 by a number in the registry. The
 * fixture is itself the token provider, so a test changes the tokens or the registry and calls
 * Init again to see the effect. The last test covers the separate record of launched windows.
 */
#include "dimsgux/store/MessageStorageInfo.h"

#include "dimsgux/store/VKAUILaunchInfo.h"
#include "tests/support/Printers.h"

#include <map>

namespace
{
constexpr wchar_t kKey[] = L"Software\\Nuvix\\Draw";

class MessageStorage : public testing::Test, public WTokenValueProvider
{
protected:
    bool GetTokenValue(TokenId id, WStringEx& value) override
    {
        // An id that is not in the map gets an empty entry, so a missing token reads as empty text
        // and not as unknown.
        value = tokens[id];
        return true;
    }

    void Init(CMessageStorageInfo& target)
    {
        // The replacer ends with this function, so the target must take all it needs from it
        // during Init.
        WTokenReplacer replacer;
        replacer.SetValueProvider(this);
        EXPECT_TRUE(target.Init(kKey, replacer));
    }

    // The rest starts with the cache number: "2\\Messages" gives a path ending in
    // MessageCache2\\Messages.
    static CString Cache(const std::wstring& root, const std::wstring& rest)
    {
        return test::Path(root + L"\\Nuvix\\Messages\\PRO_77\\en\\MessageCache" + rest);
    }
    static std::optional<DWORD> StoredNumber() { return test::GetDword(HKEY_CURRENT_USER, kKey, L"CacheNumber"); }

    std::map<TokenId, WStringEx> tokens = {
        {TokenId::License, L"PRO"}, {TokenId::SourceID, L"77"}, {TokenId::LangCode, L"en"}, {TokenId::Version, L"9"}};
    CMessageStorageInfo storage;
};

TEST_F(MessageStorage, ANewUserReadsCacheTwoAndFillsCacheOne)
{
    Init(storage);
    EXPECT_EQ(StoredNumber(), 2u);
    // Number 2 is active, so the inactive path is that of cache 1. The common cache under
    // ProgramData is number 1 even while the user's active number is 2.
    EXPECT_EQ(storage.GetMessagesFolder(true), Cache(L"AppData", L"2\\Messages"));
    EXPECT_EQ(storage.GetCachePath(false, false, L"Workflow"), Cache(L"AppData", L"1\\Workflow"));
    EXPECT_EQ(storage.GetCachePath(true, true, L"Messages"), Cache(L"ProgramData", L"1\\Messages"));

    EXPECT_EQ(storage.GetWorkflowFolderOrCommon(), Cache(L"ProgramData", L"1\\Workflow"));
    // Writing a file creates the user's own workflow folder, which is then preferred to the common
    // one.
    test::WriteBytes(Cache(L"AppData", L"2\\Workflow\\page.htm").GetString(), "");
    EXPECT_EQ(storage.GetWorkflowFolderOrCommon(), Cache(L"AppData", L"2\\Workflow"));
}

TEST_F(MessageStorage, ASwitchIsSeenAndFollowedElsewhere)
{
    Init(storage);
    // The copy is made before the switch and still holds number 2, as another running instance
    // would.
    CMessageStorageInfo elsewhere = storage;
    storage.SetSwitchCache(false);
    EXPECT_EQ(StoredNumber(), 1u);
    EXPECT_FALSE(storage.IsCacheSwitchedElsewhere());
    EXPECT_TRUE(elsewhere.IsCacheSwitchedElsewhere());

    elsewhere.SelectCache(false);
    EXPECT_FALSE(elsewhere.IsCacheSwitchedElsewhere());
    EXPECT_EQ(elsewhere.GetMessagesFolder(true), Cache(L"AppData", L"1\\Messages"));

    // Selecting again must follow the stored number and not toggle it.
    elsewhere.SelectCache(false);
    EXPECT_EQ(StoredNumber(), 1u);
}

TEST_F(MessageStorage, TheMachinesNumberServesUntilTheUserHasOne)
{
    test::SetDword(HKEY_LOCAL_MACHINE, kKey, L"CacheNumber", 1);
    Init(storage);
    EXPECT_EQ(storage.GetCacheNumber(true), 1u);
    // The machine's number is used but not copied to the user. Only the switch below stores one,
    // 2, which from then on wins over the machine's 1.
    EXPECT_EQ(StoredNumber(), std::nullopt);

    storage.SetSwitchCache(false);
    Init(storage);
    EXPECT_EQ(storage.GetCacheNumber(true), 2u);
}

TEST_F(MessageStorage, ACacheWithoutAFolderNeverGivesARelativePath)
{
    // Joining an empty cache folder with "Workflow" would give a relative path, which could find
    // this folder.
    test::WriteBytes(test::Path(L"Workflow\\decoy.htm"), "");
    // Without a language there is no cache folder, so the paths stay empty and no number is
    // stored.
    tokens[TokenId::LangCode] = L"";
    Init(storage);
    EXPECT_EQ(StoredNumber(), std::nullopt);
    EXPECT_EQ(storage.GetMessagesFolder(false), L"");
    EXPECT_EQ(storage.GetCommonMessagesFolder(), L"");
    EXPECT_EQ(storage.GetWorkflowFolderOrCommon(), L"");

    tokens[TokenId::LangCode] = L"en";
    // Number 7 names no cache, so there is no active folder. The inactive one is cache 1, which
    // gives the next retrieval a place to write.
    test::SetDword(HKEY_CURRENT_USER, kKey, L"CacheNumber", 7);
    Init(storage);
    EXPECT_EQ(storage.GetMessagesFolder(true), L"");
    EXPECT_EQ(storage.GetMessagesFolder(false), Cache(L"AppData", L"1\\Messages"));
    EXPECT_EQ(storage.GetWorkflowFolderOrCommon(), Cache(L"ProgramData", L"1\\Workflow"));
}

TEST_F(MessageStorage, ReplacesItsThreeTokensAndPassesOthersOn)
{
    tokens[TokenId::SourceID] = L"";
    Init(storage);
    const wchar_t text[] = L"<License>/<SourceID>/<LangCode>/<Version>";
    // An empty source is replaced by nothing, while the version is not one of the three tokens and
    // stays as written until a next provider is set.
    EXPECT_EQ(storage.ReplaceTokens(text), L"PRO//en/<Version>");

    storage.SetNextProvider(this);
    EXPECT_EQ(storage.ReplaceTokens(text), L"PRO//en/9");
    // A copy does not take over the next provider.
    EXPECT_EQ(CMessageStorageInfo(storage).ReplaceTokens(text), L"PRO//en/<Version>");
}

TEST(UILaunchInfo, KnowsTwoKindsOnly)
{
    VKAUILaunchInfo info;
    // Only kinds 0 and 1 exist. Others are ignored and do not count for AnyLaunched.
    info.SetLaunched(2, true);
    info.SetLaunched(-1, true);
    EXPECT_FALSE(info.IsLaunched(2));
    EXPECT_FALSE(info.AnyLaunched());

    info.SetLaunched(1, true);
    EXPECT_TRUE(info.IsLaunched(1));
    EXPECT_FALSE(info.IsLaunched(0));
    EXPECT_TRUE(info.AnyLaunched());
}
} // namespace
