// From the server to the host's list and back, through the DLL's exports.
#include "platform/Handle.h"
#include "tests/support/HostedEngine.h"
#include "tests/support/MessageServer.h"
#include "tests/support/Program.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

namespace
{
using test::HostedEngine;
using test::HttpFault;
using test::Message;

constexpr wchar_t kEveryLaunch[] = L"10000000,0100,0000,0100,FFFFFFFF,0000";

// Engines of every version of the library look for this name.
bool IsRequestLockTaken()
{
    return static_cast<bool>(UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, L"Local\\NuvixMessageServerRequest")));
}

Message Page(const char* id, int priority, const char* text, int modified = 1)
{
    return Message(id)
        .With("priority", std::to_string(priority))
        .With("modified-timestamp", std::to_string(modified))
        .Detail(text);
}

std::string DetailOf(const HostedEngine& engine, const wchar_t* id)
{
    wchar_t path[MAX_PATH];
    int length = MAX_PATH;
    return engine->GetDetailLocalPath(id, path, &length) ? test::ReadBytes(path) : "no detail";
}

class EndToEnd : public testing::Test
{
protected:
    EndToEnd()
    {
        product.Install();
        server.Serve(product);
        server.SetMessages({Page("a", 1, "first a"), Page("b", 2, "first b")});
        NewEngine()->SetPolicyOption(L"message_retrieval", kEveryLaunch, false);
    }

    static HostedEngine NewEngine() { return HostedEngine(VKAIntegration::GetMessagingInterface()); }

    static HostedEngine Start()
    {
        HostedEngine engine = NewEngine();
        engine->RetrieveMessages(0, 0, nullptr);
        return engine;
    }

    // An engine whose retrieval has ended, well or badly.
    HostedEngine Retrieve()
    {
        const size_t before = server.Requests().size();
        HostedEngine engine = Start();
        EXPECT_TRUE(server.WaitForRequests(before + 1));
        EXPECT_TRUE(test::WaitUntil([] { return !IsRequestLockTaken(); }));
        return engine;
    }

    // What a host finds in the cache without asking the server.
    std::string Cached() const
    {
        test::SetDword(HKEY_CURRENT_USER, product.RegistryPath(), L"Retrieve", 0);
        const HostedEngine engine = Start();
        test::SetDword(HKEY_CURRENT_USER, product.RegistryPath(), L"Retrieve", 1);
        return test::Narrow(engine.Ids()) + ": " + DetailOf(engine, L"a");
    }

    // The answer that a post gets from now on: "a" changes in a first document, and a second is at "/second".
    void AnswerInTwoDocuments()
    {
        server.SetMessages({Page("a", 1, "second a", 2)});
        const std::string redirects = "<redirects>" + test::RedirectXml(server.Http().Url("/documents/PNT")) +
                                      test::RedirectXml(server.Http().Url("/second")) + "</redirects>";
        server.Http().On(test::MessageServer::kPath,
                         {.body = test::AnswerXml(test::ResponseXml(3, "redirect", redirects))});
    }

    void ServeSecondDocument(HttpFault fault)
    {
        const std::string content = test::ListedMessagesXml({Page("c", 3, "c")});
        server.Http().On("/second", {.body = test::AnswerXml(test::ResponseXml(3, "ok", content)), .fault = fault});
    }

    static test::Program OtherHost(const std::wstring& awaitedIds)
    {
        return {test::BuiltFile(L"gateway_host.exe"), awaitedIds};
    }

    test::Product product;
    test::MessageServer server;
};

class EndToEndByVersion : public EndToEnd, public testing::WithParamInterface<DWORD>
{
};

INSTANTIATE_TEST_SUITE_P(Answers, EndToEndByVersion, testing::Values(1, 2, 3));

TEST_P(EndToEndByVersion, ASecondRetrievalChangesAddsAndRemovesMessages)
{
    test::SetDword(HKEY_LOCAL_MACHINE, product.RegistryPath(), L"RequestVersion", GetParam());
    EXPECT_EQ(Retrieve().Ids(), L"b,a");
    EXPECT_EQ(Cached(), "b,a: first a");
    EXPECT_EQ(server.Requests("version=\"" + std::to_string(GetParam()) + "\" type=\"messages\"").size(), 1U);
    EXPECT_EQ(server.Http().Requests("/documents/PNT").size(), GetParam() == 1 ? 0U : 1U);

    server.SetMessages({Page("a", 9, "second a for <License>", 2), Page("c", 3, "c"),
                        Page("elsewhere", 5, "").With("validity", "/productmanifest//*[@licenseid='TRC']")});
    const HostedEngine engine = Retrieve();
    EXPECT_EQ(engine.Ids(), L"a,c");
    EXPECT_EQ(DetailOf(engine, L"a"), "second a for PNT");
    EXPECT_EQ(DetailOf(engine, L"b"), "no detail");
}

TEST_F(EndToEnd, AfterOptingOutNothingIsSent)
{
    ASSERT_TRUE(NewEngine()->SetPolicyOption(L"communication_option", L"opt-out", false));
    {
        const HostedEngine engine = Start();
        engine.Core().TrackFeatureUsage(L"Brush");
        EXPECT_TRUE(engine->IsOnline());
    }

    // A retrieval that had been started, even if it was stopped at once, would have counted for the schedule.
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, product.RegistryPath() + L"\\msg"));
    ASSERT_TRUE(NewEngine()->SetPolicyOption(L"communication_option", L"opt-in", false));
    EXPECT_EQ(Retrieve().Ids(), L"b,a");
    EXPECT_TRUE(test::KeyExists(HKEY_CURRENT_USER, product.RegistryPath() + L"\\msg"));
    EXPECT_EQ(server.Requests().size(), 1U);
}

TEST_F(EndToEnd, UsageIsReportedUntilTheServerHasTakenIt)
{
    const std::string_view report = R"(id="Paint_Brush" usagecount="2")";
    for (int i = 0; i < 2; ++i)
        NewEngine().Core().TrackFeatureUsage(L"Brush");

    server.SetTrackingStatus("busy");
    Retrieve();
    server.SetTrackingStatus("ok");
    Retrieve();
    EXPECT_EQ(server.Requests(report).size(), 2U);

    Retrieve();
    EXPECT_EQ(server.Requests("Paint_Brush").size(), 2U);
}

TEST_F(EndToEnd, TwoProcessesShareOneCache)
{
    const HostedEngine engine = Retrieve();
    server.SetMessages({Page("a", 1, "second a", 2), Page("c", 3, "c")});
    ASSERT_EQ(OtherHost(L"c,a").Wait(), 0U);
    EXPECT_EQ(DetailOf(engine, L"a"), "first a");
    EXPECT_EQ(Cached(), "c,a: second a");

    // This engine still takes the other process's cache for the spare one, and must not write there.
    const std::wstring othersPage = product.UserCache(2) + L"Messages\\a\\detail.htm";
    ASSERT_EQ(test::ReadBytes(othersPage), "second a");
    server.SetMessages({Page("a", 9, "third a", 3), Page("c", 3, "c")});
    engine->RetrieveMessages(0, 0, nullptr);
    ASSERT_TRUE(engine.WaitForIds(L"a,c"));
    EXPECT_EQ(test::ReadBytes(othersPage), "second a");
    EXPECT_EQ(Cached(), "a,c: third a");
}

TEST_F(EndToEnd, AFailedRetrievalLeavesTheCacheWhole)
{
    Retrieve();
    server.SetMessages({});
    server.SetFault(HttpFault::ShortBody);
    EXPECT_EQ(Retrieve().Ids(), L"b,a");

    AnswerInTwoDocuments();
    EXPECT_EQ(Retrieve().Ids(), L"b,a");
    EXPECT_EQ(Cached(), "b,a: first a");

    ServeSecondDocument(HttpFault::None);
    Retrieve();
    EXPECT_EQ(Cached(), "c,a: second a");
}

TEST_F(EndToEnd, AHostKilledInMidRetrievalLeavesTheCacheWhole)
{
    Retrieve();
    AnswerInTwoDocuments();
    ServeSecondDocument(HttpFault::StallInBody);
    test::Program victim = OtherHost(L"never");
    ASSERT_TRUE(server.Http().WaitForStall());
    victim.Kill();
    victim.Wait();
    EXPECT_EQ(Cached(), "b,a: first a");

    server.Http().Resume();
    Retrieve();
    EXPECT_EQ(Cached(), "c,a: second a");
}

// The server answers only when the test is over, so whatever returns has not waited for it.
TEST_F(EndToEnd, AStalledServerHoldsUpNeitherStartNorRelease)
{
    Retrieve();
    server.SetMessages({});
    server.SetFault(HttpFault::Stall);

    HostedEngine engine = Start();
    ASSERT_TRUE(server.Http().WaitForStall());
    EXPECT_EQ(engine.Ids(), L"b,a");
    EXPECT_EQ(Start().Ids(), L"b,a");
    EXPECT_TRUE(IsRequestLockTaken());

    // The request's own time-out lies beyond this limit, so only its cancellation can free the lock.
    engine.Release();
    EXPECT_TRUE(test::WaitUntil([] { return !IsRequestLockTaken(); }, std::chrono::seconds(10)));
    EXPECT_EQ(Cached(), "b,a: first a");
}

TEST_F(EndToEnd, TheHostMayUnloadTheLibraryRightAfterRelease)
{
    server.SetFault(HttpFault::StallInBody);
    test::Program host = OtherHost(L"never");
    ASSERT_TRUE(server.Http().WaitForStall());
    test::WriteBytes(test::Path(L"stop"), "");
    ASSERT_TRUE(test::WaitUntil([&] { return host.Output().find("freed") != std::string::npos; }));

    server.Http().Resume();
    EXPECT_EQ(host.Wait(), 0U);
    EXPECT_EQ(host.Output(), "lists \nfreed\nunloaded\n");
    EXPECT_EQ(Cached(), ": no detail");
}

TEST_F(EndToEnd, TheHostMayExitWithoutRelease)
{
    server.SetFault(HttpFault::StallInBody);
    test::Program host = OtherHost(L"never");
    ASSERT_TRUE(server.Http().WaitForStall());
    test::WriteBytes(test::Path(L"exit"), "");
    EXPECT_EQ(host.Wait(), 7U);
    EXPECT_FALSE(IsRequestLockTaken());
}
} // namespace
