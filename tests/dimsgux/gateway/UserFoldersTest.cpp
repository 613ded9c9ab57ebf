// The user's own folders, as a host meets them when an earlier version or another user has left them open. Each test
// is a process of its own, and the engine judges the folders when it first meets them in a process.
#include "tests/support/EngineLog.h"
#include "tests/support/FolderRights.h"
#include "tests/support/HostedEngine.h"
#include "tests/support/Links.h"
#include "tests/support/MessageServer.h"
#include "tests/support/Program.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
using test::HostedEngine;
using test::Message;
using test::Path;

// Engines of every version of the library look for this name.
bool IsRequestLockTaken()
{
    // Opening succeeds while some process holds a handle to the name, whether or not a thread owns
    // the mutex. The handle here is a temporary, so the probe does not keep the name alive itself.
    // A failed open gives null and reads as not taken.
    return static_cast<bool>(UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, L"Local\\NuvixMessageServerRequest")));
}

Message Page(const char* id, const char* text) { return Message(id).Detail(text); }

// "no detail" stands for a call that gave no path, so a missing page and a page with the wrong
// text fail differently.
std::string DetailOf(const HostedEngine& engine, const wchar_t* id)
{
    wchar_t path[MAX_PATH];
    int length = MAX_PATH;
    return engine->GetDetailLocalPath(id, path, &length) ? test::ReadBytes(path) : "no detail";
}

std::vector<std::wstring> Entries(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().wstring());
    // The directory iterator promises no order. Once sorted, "Messages" comes before
    // "Messages.set-aside-...", its own prefix being the smaller, and a test can pick entries by
    // index.
    std::ranges::sort(names);
    return names;
}

// The server offers one message, "a", with the text "the server's a", while the tests plant
// "theirs" on the disk. The text alone therefore tells where a page came from. A test arranges its
// folders before its first Offline() or Retrieve().
class UserFolders : public testing::Test
{
protected:
    UserFolders()
    {
        product.Install();
        server.Serve(product);
        server.SetMessages({Page("a", "the server's a")});
        // The product's own policy, so that no engine need write the user's before the test has set up its folders.
        test::WriteBytes(product.InstallFolder() + L"Message.policy",
                         "<policylist version='1'><policy type='message_retrieval' "
                         "value='10000000,0100,0000,0100,FFFFFFFF,0000'/></policylist>");
    }

    // What a host finds without asking the server.
    HostedEngine Offline() const
    {
        test::SetDword(HKEY_CURRENT_USER, product.RegistryPath(), L"Retrieve", 0);
        HostedEngine engine(VKAIntegration::GetMessagingInterface());
        engine->RetrieveMessages(0, 0, nullptr);
        // Put back before the engine is handed out, so that a later Retrieve() in the same test
        // does ask the server.
        test::SetDword(HKEY_CURRENT_USER, product.RegistryPath(), L"Retrieve", 1);
        return engine;
    }

    // An engine whose retrieval has ended, well or badly.
    HostedEngine Retrieve()
    {
        // Counted before the engine starts, so that an earlier request cannot satisfy the wait
        // below. With none so far, it waits for the first.
        const size_t before = server.Requests().size();
        HostedEngine engine(VKAIntegration::GetMessagingInterface());
        engine->RetrieveMessages(0, 0, nullptr);
        EXPECT_TRUE(server.WaitForRequests(before + 1));
        // The request has to be seen first. Before it the lock may not have been taken yet, and
        // this wait would end at once.
        EXPECT_TRUE(test::WaitUntil([] { return !IsRequestLockTaken(); }));
        return engine;
    }

    test::Product product;
    test::MessageServer server;
    const std::wstring nuvix = Path(L"AppData\\Nuvix");
    const std::wstring messages = nuvix + L"\\Messages";
};

TEST_F(UserFolders, AnOpenedCacheIsSetAsideWholeAndMadeAnew)
{
    const std::wstring page = product.UserCache(2) + L"Messages\\a\\detail.htm";
    const std::wstring policy = product.UserDataFolder() + L"Message.policy";
    test::WriteMessages(product.UserCache(2) + L"Messages", {Page("a", "theirs")});
    test::WriteBytes(policy,
                     "<policylist version='1'><policy type='communication_option' value='opt-out'/></policylist>");
    // Opened after the files are written, so that they are part of the tree, and before the first
    // engine runs.
    test::OpenTreeToEveryone(messages);

    const HostedEngine engine = Offline();
    EXPECT_EQ(engine.Ids(), L"");
    EXPECT_EQ(DetailOf(engine, L"a"), "no detail");

    std::vector<std::wstring> aside = Entries(nuvix);
    // Checked before the entries are used by index. Exactly two means that the old folder was
    // moved once and a new one made in its place.
    ASSERT_EQ(aside.size(), 2U);
    EXPECT_EQ(aside[0], L"Messages");
    ASSERT_TRUE(aside[1].starts_with(L"Messages.set-aside-")) << aside[1];
    const std::wstring kept = nuvix + L"\\" + aside[1];
    // Both paths begin with the messages folder. Cutting off that prefix and putting the new name
    // before the rest gives the same file in the moved folder, so "...\Messages\x" becomes
    // "...\Messages.set-aside-...\x".
    EXPECT_EQ(test::ReadBytes(kept + page.substr(messages.size())), "theirs");
    EXPECT_NE(test::ReadBytes(kept + policy.substr(messages.size())).find("opt-out"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(messages));
    EXPECT_FALSE(test::EveryoneMayWrite(messages));
    const std::string log = test::EngineLog();
    EXPECT_NE(log.find("the folder " + test::Narrow(messages) + " could have been written by others"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("moved aside to " + test::Narrow(kept)), std::string::npos) << log;

    // The user's opt-out went aside with the folder, so the retrieval is sent.
    const HostedEngine filled = Retrieve();
    EXPECT_EQ(filled.Ids(), L"a");
    EXPECT_EQ(DetailOf(filled, L"a"), "the server's a");
    EXPECT_FALSE(test::EveryoneMayWrite(product.UserCache(1) + L"Messages"));
}

// Here the parent is open to others, not the messages folder. Nothing is moved aside: the engine
// goes without a cache for the whole run, and what lies there stays as it was.
TEST_F(UserFolders, AnOpenedNuvixHoldsNoCache)
{
    test::WriteMessages(product.UserCache(2) + L"Messages", {Page("a", "theirs")});
    test::OpenToEveryone(nuvix);

    // This engine is a temporary and is gone before Retrieve() makes the next one.
    EXPECT_EQ(Offline().Ids(), L"");
    const HostedEngine engine = Retrieve();
    EXPECT_EQ(engine.Ids(), L"");
    EXPECT_EQ(DetailOf(engine, L"a"), "no detail");
    EXPECT_EQ(Entries(nuvix), std::vector<std::wstring>{L"Messages"});
    // The retrieval did reach the server, yet it left no folder behind and did not touch the
    // planted page.
    EXPECT_FALSE(test::Exists(product.UserCache(1)));
    EXPECT_EQ(test::ReadBytes(product.UserCache(2) + L"Messages\\a\\detail.htm"), "theirs");

    const std::string log = test::EngineLog();
    // S-1-1-0 is the identifier of the Everyone group, to which the test has opened the folder.
    const std::string error = "Error: nothing of the user's is kept in the folder " + test::Narrow(nuvix) +
                              " in this run, since its access list grants S-1-1-0";
    EXPECT_NE(log.find(error), std::string::npos) << log;
    EXPECT_NE(log.find("\"A user's own folders\""), std::string::npos) << log;
}

TEST_F(UserFolders, ACacheThatIsALinkIsNotUsed)
{
    const std::wstring elsewhere = Path(L"Elsewhere");
    test::WriteMessages(elsewhere + L"\\Messages", {Page("a", "theirs")});
    std::filesystem::create_directories(product.UserCache(1));
    // UserCache() ends with a separator, as the other tests append "Messages" to it directly. The
    // link needs the bare name, so the last character is cut off.
    const std::wstring link = product.UserCache(2).substr(0, product.UserCache(2).size() - 1);
    ASSERT_TRUE(test::LinkToFolder(link, elsewhere));

    const HostedEngine engine = Offline();
    EXPECT_EQ(engine.Ids(), L"");
    EXPECT_EQ(DetailOf(engine, L"a"), "no detail");
    // The target of the link is neither read as a cache nor emptied or moved.
    EXPECT_EQ(test::ReadBytes(elsewhere + L"\\Messages\\a\\detail.htm"), "theirs");
    const std::string log = test::EngineLog();
    EXPECT_NE(log.find("the folder " + test::Narrow(link) + " in this run, since it really lies at " +
                       test::Narrow(elsewhere)),
              std::string::npos)
        << log;
}

TEST_F(UserFolders, TheEnginesOwnFoldersPassQuietly)
{
    // Made by another process, so that this one meets them already there.
    ASSERT_EQ(test::Program(test::BuiltFile(L"gateway_host.exe"), L"a").Wait(), 0U);
    // Shows that the other process really left a filled cache. Without it, a quiet log below would
    // prove nothing.
    ASSERT_EQ(test::ReadBytes(product.UserCache(1) + L"Messages\\a\\detail.htm"), "the server's a");

    const HostedEngine engine = Offline();
    // Nothing is asked of the server in this run, so the message can only come from the cache.
    EXPECT_EQ(engine.Ids(), L"a");
    EXPECT_EQ(DetailOf(engine, L"a"), "the server's a");
    EXPECT_EQ(Entries(nuvix), std::vector<std::wstring>{L"Messages"});
    const std::string log = test::EngineLog();
    // These two phrases open the complaints that the tests above look for, and neither may appear
    // for folders the engine made itself.
    EXPECT_EQ(log.find("could have been written by others"), std::string::npos) << log;
    EXPECT_EQ(log.find("nothing of the user's is kept"), std::string::npos) << log;
}
} // namespace
