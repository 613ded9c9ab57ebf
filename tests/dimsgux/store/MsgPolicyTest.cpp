/*
 * Checks how CMsgPolicyStore picks a value from four policy files and how NVXVKA::CMsgPolicy
 * reads, writes and judges options through that store. A test usually writes its files, calls Load
 * to point the store at them and then acts on store or policy; some change or lock a file after
 * loading, as another program might. What a write left on disk is judged with Saved, which loads a
 * second store, because the first can also hold values that it could not save.
 */
#include "dimsgux/store/MsgPolicy.h"

#include "platform/Handle.h"
#include "tests/support/Printers.h"

#include <thread>

namespace
{
std::string Entry(const std::string& value, const std::string& more = {}, const std::string& type = "option")
{
    return "<policy type='" + type + "' value='" + value + "' " + more + "/>";
}

class Policy : public testing::Test
{
protected:
    static void Write(const std::wstring& path, const std::string& entries)
    {
        test::WriteBytes(path, "<policylist version='1'>" + entries + "</policylist>");
    }

    // ASSERT_TRUE needs a function that returns void and leaves only this one: after a failed load
    // the calling test runs on.
    static void Load(CMsgPolicyStore& target)
    {
        target.SetModulePolicyFolder(test::Path(L"product\\").c_str());
        target.SetPolicyFolder(test::Path(L"all\\users\\").c_str());
        target.SetSecondPolicyFolder(test::Path(L"one\\user\\").c_str());
        target.SetAssetPolicyFile(test::Path(L"asset.xml").c_str());
        ASSERT_TRUE(target.Load());
    }

    // What the next run of the program reads.
    static CString Saved(const wchar_t* type)
    {
        CMsgPolicyStore next;
        Load(next);
        return next.GetValue(type);
    }

    // With sharing 0 nobody else can open the file until the handle is closed. OPEN_EXISTING means
    // that the file must be written before it can be held.
    static UniqueHandle Hold(const std::wstring& path, DWORD sharing = 0)
    {
        return UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
    }

    const std::wstring productFile = test::Path(L"product\\Message.policy");
    const std::wstring allUsersFile = test::Path(L"all\\users\\Message.policy");
    const std::wstring userFile = test::Path(L"one\\user\\Message.policy");
    const std::wstring assetFile = test::Path(L"asset.xml");
    CMsgPolicyStore store;
    const NVXVKA::CMsgPolicy policy{&store};
};

// User and all-users entries compete by timestamp, and the user wins a tie; product and asset come
// after both, so the product's 500 loses to the user's 100. 5000000000 must beat 100 although it
// does not fit in 32 bits. An entry without a value is passed over, while an empty value is an
// answer and hides the product's p.
TEST_F(Policy, TheFirstEntryThatAppliesInFourFilesWins)
{
    const std::string never = "when='/manifest/none'";
    // In the user file only the first entry of a type counts: when its condition fails, second is
    // ignored and the answer is p. The asset file is searched further, past a to b, whose
    // condition matches v='2'. An unfinished condition such as /manifest[ does not stop its entry
    // from applying, and the type Option does not match option.
    const struct
    {
        std::string user, allUsers, product, asset;
        const wchar_t* value;
    } cases[] = {
        {Entry("u", "timestamp='100'"), Entry("all", "timestamp='99'"), Entry("p", "timestamp='500'"), Entry("a"),
         L"u"},
        {Entry("u", "timestamp='100'"), Entry("all", "timestamp='5000000000'"), Entry("p"), Entry("a"), L"all"},
        {Entry("u", "timestamp='100'"), Entry("all", "timestamp='100'"), Entry("p"), Entry("a"), L"u"},
        {Entry("u"), Entry("all", "timestamp='9' " + never), Entry("p"), Entry("a"), L"u"},
        {"<policy type='option'/>", Entry("all"), Entry("p"), Entry("a"), L"all"},
        {Entry(""), "", Entry("p"), "", L""},
        {Entry("u", never) + Entry("second"), "", Entry("p"), Entry("a"), L"p"},
        {"<broken", Entry("x", "", "Option"), "", Entry("a", never) + Entry("b", "when='/manifest[@v=2]'") + Entry("c"),
         L"b"},
        {Entry("u", "when='/manifest['"), "", Entry("p"), "", L"u"},
        {"", "", "", "", L""},
    };
    for (const auto& c : cases)
    {
        Write(userFile, c.user);
        Write(allUsersFile, c.allUsers);
        Write(productFile, c.product);
        Write(assetFile, c.asset);
        // One store serves all rows, so each load must drop what the row before left; the last row
        // expects nothing.
        Load(store);
        store.SetConditionDocument(L"<manifest v='2'/>");
        EXPECT_EQ(store.GetValue(L"option"), c.value) << c.user << c.allUsers;
    }
}

TEST_F(Policy, ConditionsWaitForADocumentAndOutliveABrokenOne)
{
    Write(assetFile, Entry("conditional", "when='/manifest'") + Entry("plain"));
    Load(store);
    EXPECT_EQ(store.GetValue(L"option"), L"plain");

    store.SetConditionDocument(L"<manifest/>");
    store.SetConditionDocument(L"<manifest");
    EXPECT_EQ(store.GetValue(L"option"), L"conditional");
    EXPECT_TRUE(store.SetPolicyScoped(L"other", L"1", false));
}

TEST_F(Policy, AValueIsCopiedWholeOrMeasured)
{
    Write(productFile, Entry("four"));
    Load(store);
    wchar_t buffer[5] = L"";
    // The length counts characters and must leave room for the terminating null, so 4 is too short
    // for four. Without a buffer the call only reports 4, and the increment to 5 then makes the
    // copy fit.
    int length = 4;
    EXPECT_FALSE(policy.GetOption(L"option", buffer, &length));
    EXPECT_TRUE(policy.GetOption(L"option", nullptr, &length));
    EXPECT_EQ(length++, 4);
    EXPECT_TRUE(policy.GetOption(L"option", buffer, &length));
    EXPECT_STREQ(buffer, L"four");
    EXPECT_FALSE(NVXVKA::CMsgPolicy().GetOption(L"option", nullptr, &length));
}

TEST_F(Policy, AnyNameAndValueIsSavedAndReadBack)
{
    // Spliced into a query, this name could close the string and reach the product's option entry;
    // the empty answer below shows that it is compared as a plain value.
    const wchar_t name[] = L"x\"] | //policy[@type='option";
    EXPECT_FALSE(policy.SetOption(name, L"early", false));
    Write(productFile, Entry("p"));
    Load(store);
    EXPECT_EQ(store.GetValue(name), L"");

    EXPECT_TRUE(policy.SetOption(name, L"<\u65E5 & \"'>", false));
    EXPECT_EQ(Saved(name), L"<\u65E5 & \"'>");
    EXPECT_FALSE(test::Exists(allUsersFile));
    EXPECT_FALSE(policy.SetOption(L"", L"1", false));
    EXPECT_FALSE(store.SetPolicy(L"option", L"1", L"", PolicyScope::None));
}

TEST_F(Policy, AValueThatXmlCannotHoldDoesNotSpoilTheFile)
{
    Write(userFile, Entry("opt-out", "", "communication_option"));
    Load(store);
    // XML 1.0 allows neither U+0001 nor U+FFFF. Writing either would leave a file that no longer
    // parses, and the opt-out in it would be lost.
    EXPECT_FALSE(policy.SetOption(L"option", L"a\x01", false));
    EXPECT_FALSE(policy.SetOption(L"a\xFFFF", L"1", false));
    EXPECT_EQ(Saved(L"communication_option"), L"opt-out");
    EXPECT_TRUE(policy.SetOption(L"other", L"two\nlines \U0001F600", false));
    EXPECT_EQ(Saved(L"communication_option"), L"opt-out");
}

TEST_F(Policy, WritingCompletesAnEntryAndReplacesACorruptFile)
{
    Write(userFile, "<policy type='option'/>");
    test::WriteBytes(allUsersFile, "<other/>");
    Load(store);
    EXPECT_TRUE(policy.SetOption(L"option", L"user", false));
    EXPECT_TRUE(policy.SetOption(L"machine", L"all", true));
    EXPECT_EQ(Saved(L"option"), L"user");
    EXPECT_EQ(Saved(L"machine"), L"all");
}

TEST_F(Policy, RepeatingAChoiceRenewsItOnlyForTheUser)
{
    Write(allUsersFile, Entry("all", "when='' timestamp='100'"));
    Write(userFile, Entry("user", "when='' timestamp='200'"));
    Load(store);
    // The machine entry already says all, so it keeps timestamp 100 and the user's 200 still wins.
    // A different value gets a new timestamp and overtakes it. For the user even the same value is
    // stamped anew, and a tie would go to the user as well.
    EXPECT_TRUE(policy.SetOption(L"option", L"all", true));
    EXPECT_EQ(Saved(L"option"), L"user");
    EXPECT_TRUE(policy.SetOption(L"option", L"changed", true));
    EXPECT_EQ(Saved(L"option"), L"changed");
    EXPECT_TRUE(policy.SetOption(L"option", L"user", false));
    EXPECT_EQ(Saved(L"option"), L"user");
}

TEST_F(Policy, OnlyOptOutAndDisableRefuse)
{
    Write(productFile, Entry("DisAble", "", "auto_update") +
                           Entry("OPT-OUT", "", "communication_request_type_message_tracking") +
                           Entry("no", "", "communication_request_type_feature_usage_track"));
    Load(store);
    EXPECT_FALSE(policy.IsAutoUpdateAllowed());
    EXPECT_FALSE(policy.IsMessageTrackingAllowed());
    EXPECT_TRUE(policy.IsFeatureUsageTrackingAllowed());
    EXPECT_TRUE(policy.IsFileTrackingAllowed());
    EXPECT_FALSE(test::Exists(userFile));

    // With no entry yet, this question records an opt-in in the user file, which the questions
    // above did not create.
    EXPECT_TRUE(policy.IsCommunicationAllowed());
    EXPECT_NE(
        test::ReadBytes(userFile).find(R"(<policy type="communication_option" value="opt-in" when="" timestamp=")"),
        std::string::npos);
}

TEST_F(Policy, AnOptOutInAHeldFileIsNeitherIgnoredNorOverwritten)
{
    Write(userFile, Entry("opt-out", "", "communication_option"));
    UniqueHandle held = Hold(userFile);
    Load(store);
    EXPECT_FALSE(policy.IsCommunicationAllowed());
    EXPECT_FALSE(policy.IsMessageTrackingAllowed());
    // The write fails, yet the value stays pending in the store. Once the handle is closed, the
    // next successful write, that of other, saves late along with it and keeps the opt-out.
    EXPECT_FALSE(policy.SetOption(L"option", L"late", false));
    EXPECT_EQ(store.GetValue(L"option"), L"late");

    held.Reset();
    EXPECT_FALSE(policy.IsCommunicationAllowed());
    EXPECT_TRUE(policy.IsMessageTrackingAllowed());
    EXPECT_TRUE(policy.SetOption(L"other", L"1", false));
    EXPECT_EQ(Saved(L"communication_option"), L"opt-out");
    EXPECT_EQ(Saved(L"option"), L"late");
}

TEST_F(Policy, WhatAnotherProgramHasSetSinceLoadingIsKept)
{
    Load(store);
    Write(userFile, Entry("opt-out", "", "communication_option"));
    EXPECT_FALSE(policy.IsCommunicationAllowed());

    UniqueHandle held = Hold(userFile);
    EXPECT_FALSE(policy.SetOption(L"option", L"unsaved", false));
    held.Reset();
    // The larger timestamp beats the pending value unsaved, which the next write must therefore
    // drop.
    Write(userFile, Entry("newer", "timestamp='9000000000'"));
    EXPECT_TRUE(policy.SetOption(L"other", L"1", false));
    EXPECT_EQ(Saved(L"option"), L"newer");
}

TEST_F(Policy, ThreadsShareOneStore)
{
    Write(assetFile, Entry("conditional", "when='/manifest'"));
    Load(store);
    const auto work = [this](const std::wstring& prefix) {
        const ComApartment apartment;
        for (int i = 0; i < 20; ++i)
        {
            store.SetConditionDocument(L"<manifest/>");
            EXPECT_TRUE(policy.SetOption((prefix + std::to_wstring(i)).c_str(), L"set", false));
            EXPECT_EQ(store.GetValue(L"option"), L"conditional");
        }
    };
    std::thread worker(work, L"worker");
    work(L"main");
    worker.join();
    // Two threads with 20 distinct names each make 40 entries; a write that started from an
    // outdated copy of the file would lose some.
    EXPECT_EQ(Dom::SelectNodes(Dom::Parse(test::Widen(test::ReadBytes(userFile))), L"//policy").size(), 40u);
}
} // namespace
