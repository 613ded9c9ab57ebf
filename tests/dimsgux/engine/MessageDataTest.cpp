#include "tests/support/fixtures/Engine.h"
#include "tests/support/MessageServer.h"
#include "tests/support/Recorder.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

namespace
{
using test::Message;

constexpr std::string_view kMessagesItem = R"(type="messages")";
constexpr wchar_t kEverySecondLaunch[] = L"10,00,00,00,0100,0000,0200,FFFFFFFF,0000";

const Message kUpdate = Message("update").With("type", "Update").Detail("<zir_params><downloads/></zir_params>");

class Retrieval : public testing::Test
{
protected:
    Retrieval()
    {
        product.Install();
        server.Serve(product);
        server.SetMessages({Message("new")});
    }

    void SwitchOn() const { test::SetDword(HKEY_CURRENT_USER, product.RegistryPath(), L"Retrieve", 1); }

    static void AwaitIdle(const test::Engine& engine)
    {
        ASSERT_TRUE(test::WaitUntil([&] { return !engine.Data().IsRequestRunning(); }));
    }

    // Whether the server was asked for messages.
    bool Retrieves(const test::Engine& engine, bool force = false, MessageTypeFilter filter = MessageTypeFilter::All)
    {
        const size_t before = server.Requests(kMessagesItem).size();
        engine.Data().Retrieve(force, filter);
        AwaitIdle(engine);
        return server.Requests(kMessagesItem).size() > before;
    }

    test::Product product;
    test::MessageServer server;
};

TEST_F(Retrieval, TheUsersSwitchGoesBeforeTheMachines)
{
    const test::Engine engine;
    EXPECT_FALSE(Retrieves(engine));

    test::SetDword(HKEY_LOCAL_MACHINE, product.RegistryPath(), L"Retrieve", 1);
    test::SetDword(HKEY_CURRENT_USER, product.RegistryPath(), L"Retrieve", 2);
    EXPECT_FALSE(Retrieves(engine));

    test::SetDword(HKEY_LOCAL_MACHINE, product.RegistryPath(), L"Retrieve", 0);
    SwitchOn();
    EXPECT_TRUE(Retrieves(engine));
    EXPECT_EQ(test::IdsOf(engine->SelectMessages(L"")), L"new");
}

TEST_F(Retrieval, OnlyForceOvercomesThePolicyTheBackgroundSwitchAndTheDailySchedule)
{
    const test::Engine engine;
    EXPECT_TRUE(Retrieves(engine, true, MessageTypeFilter::Updates));
    EXPECT_EQ(server.Requests(R"(type="msgtype" value="Update")").size(), 1U);
    SwitchOn();

    for (const wchar_t* refusal : {L"opt-out", L"DISABLE"})
    {
        ASSERT_TRUE(engine->SetPolicyOption(L"communication_option", refusal, false));
        EXPECT_FALSE(Retrieves(engine));
        EXPECT_TRUE(Retrieves(engine, true));
    }
    ASSERT_TRUE(engine->SetPolicyOption(L"communication_option", L"opt-in", false));

    // None of that has used up the day's retrieval.
    EXPECT_TRUE(Retrieves(engine));
    EXPECT_FALSE(Retrieves(engine));
    EXPECT_TRUE(Retrieves(engine, true));
    EXPECT_EQ(server.Requests("msgtype").size(), 1U);
}

TEST_F(Retrieval, SwitchingTheBackgroundBackOnRetrievesOnce)
{
    const test::Engine engine;
    SwitchOn();
    engine.Data().SetBackgroundRetrieval(false);
    EXPECT_FALSE(Retrieves(engine));

    for (int i = 0; i < 2; ++i)
    {
        engine.Data().SetBackgroundRetrieval(true);
        AwaitIdle(engine);
    }
    EXPECT_EQ(server.Requests().size(), 1U);
}

TEST_F(Retrieval, ThePolicysScheduleRemembersItsLaunchesAndEndsWithThePolicy)
{
    ASSERT_TRUE(test::Engine()->SetPolicyOption(L"message_retrieval", kEverySecondLaunch, false));
    SwitchOn();
    for (const size_t expected : {1, 1, 2, 2})
    {
        const test::Engine engine;
        AwaitIdle(engine);
        EXPECT_EQ(server.Requests().size(), expected);
    }

    // What is no schedule leaves the daily one.
    test::SetDword(HKEY_CURRENT_USER, product.RegistryPath(), L"Retrieve", 0);
    const test::Engine engine;
    SwitchOn();
    ASSERT_TRUE(engine->SetPolicyOption(L"message_retrieval", L"weekly", false));
    EXPECT_TRUE(Retrieves(engine));
    EXPECT_FALSE(Retrieves(engine));
    EXPECT_FALSE(Retrieves(engine));
}

TEST_F(Retrieval, OneRequestRunsAtATimeAndTheOldListServesMeanwhile)
{
    const test::Engine engine({Message("old")});
    server.SetFault(test::HttpFault::Stall);
    engine.Data().Retrieve(true, MessageTypeFilter::All);
    EXPECT_TRUE(engine.Data().IsRequestRunning());
    ASSERT_TRUE(server.Http().WaitForStall());

    const test::Engine other;
    EXPECT_TRUE(other.Data().IsRequestRunning());
    other.Data().Retrieve(true, MessageTypeFilter::All);
    engine.Data().Retrieve(true, MessageTypeFilter::Updates);
    const IXMLDOMNodeListPtr held = engine->SelectMessages(L"");

    server.Http().Resume();
    AwaitIdle(engine);
    AwaitIdle(other);
    EXPECT_EQ(server.Requests().size(), 1U);
    EXPECT_EQ(test::IdsOf(engine->SelectMessages(L"")), L"new");
    EXPECT_EQ(test::IdsOf(held), L"old");
    EXPECT_TRUE(other.Data().IsCacheSwitchedElsewhere());
}

TEST_F(Retrieval, NothingIsSentWhenCommunicationIsDisabled)
{
    product.SetMachineValue(L"Communication", L"Disabled");
    const test::Engine engine;
    EXPECT_FALSE(engine->IsOnline());
    EXPECT_FALSE(Retrieves(engine, true));
}

TEST_F(Retrieval, EventsAreReportedAlsoWhenNoRetrievalIsDue)
{
    SwitchOn();
    AwaitIdle(test::Engine());

    test::Engine engine;
    engine->OnMessageDisplayed(engine.Node(L"new"));
    engine.Release();
    ASSERT_EQ(server.Requests("new-1;").size(), 1U);
    EXPECT_EQ(server.Requests(kMessagesItem).size(), 1U);

    EXPECT_TRUE(Retrieves(test::Engine(), true));
    EXPECT_EQ(server.Requests("new-1;").size(), 1U);
}

TEST_F(Retrieval, AForcedOneInstallsNothing)
{
    server.SetMessages({kUpdate});
    const test::Engine engine;
    ASSERT_TRUE(Retrieves(engine, true));
    EXPECT_EQ(engine->GetZIRHandle()[0], nullptr);

    server.SetMessages({Message(kUpdate).With("modified-timestamp", "2")});
    SwitchOn();
    ASSERT_TRUE(Retrieves(engine));
    EXPECT_NE(engine->GetZIRHandle()[0], nullptr);
    EXPECT_EQ(test::recorder::Await().size(), 1U);
}

TEST(MessageData, QueuesTheJobOfAnUpdateMessageFromTheCacheNamed)
{
    const test::Engine engine({kUpdate});
    engine.Data().QueueAutoUpdateJob(engine.Node(L"update"), true, false);
    EXPECT_EQ(engine->GetZIRHandle()[0], nullptr);

    engine.Data().QueueAutoUpdateJob(engine.Node(L"update"), true, true);
    EXPECT_NE(test::recorder::Await().at(0).find(L"zir_params.xml"), std::wstring::npos);
}
} // namespace
