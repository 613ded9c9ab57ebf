/*
 * The tests run the client's connectivity check, its tracking thread and a retrieval on a worker
 * thread against the test server, and check how each starts, reports and ends. Where timing
 * matters, they stall or break the server's reply and wait until it has the request, so that a
 * stop comes at a known point. A thread holds a shared reference to its client, so use_count shows
 * whether one is still running.
 */
#include "dimsgux/store/MsgPolicy.h"
#include "tests/dimsgux/server/Client.h"
#include "tests/support/Offline.h"
#include "tests/support/Wait.h"

namespace
{
struct Threads : Client
{
    bool IsOnline() const { return client->GetXMLHandler().GetFilter().IsOnline(); }

    // The use is stored before the flag is raised, so a tracking thread that sees the flag also
    // finds the use.
    void Use(const wchar_t* feature, CMsgUtil& reporter) const
    {
        cores.Facade().TrackFeatureUsage(feature);
        reporter.SetTrackingPending(true);
    }

    // As the engine's retrieval thread does it.
    WorkerThread StartRetrieval()
    {
        WorkerThread thread;
        // The thread works on this fixture, so it has to be stopped or waited for before the test
        // ends.
        thread.Start([this] { code = Send().GetCode(); });
        return thread;
    }

    // Written by the retrieval thread and read by the test, hence atomic. It is -1 until a result
    // arrives.
    std::atomic<int> code = -1;
};
} // namespace

TEST_F(Threads, TheConnectivityCheckBringsTheFilterOnline)
{
    client->UpdateSystemInfo();
    EXPECT_FALSE(IsOnline());
    client->Initialize(key);
    client->WaitForConnectivityCheck(INFINITE);
    EXPECT_TRUE(IsOnline());
}

TEST_F(Threads, AnUnreachableServerLeavesTheClientOffline)
{
    const test::Offline offline;
    product.SetUserValue(L"MessageServerURL", test::RefusingUrl());
    client->Initialize(key);
    client->WaitForConnectivityCheck(INFINITE);
    client->UpdateSystemInfo();
    EXPECT_FALSE(IsOnline());
}

TEST_F(Threads, ShutdownAbandonsACheckThatTheServerSitsOn)
{
    const test::Offline offline;
    server.Http().On("/", {.fault = test::HttpFault::Stall});
    client->Initialize(key);
    // The check is now waiting inside the server, so Shutdown has to break it off. The count right
    // after it shows that the thread has already let go of the client.
    ASSERT_TRUE(server.Http().WaitForStall());
    client->Shutdown();
    EXPECT_EQ(client.use_count(), 1);
}

TEST_F(Threads, DisabledCommunicationStaysOffline)
{
    product.SetMachineValue(L"Communication", L"DISABLED");
    client->Initialize(key);
    client->WaitForConnectivityCheck(INFINITE);
    client->UpdateSystemInfo();
    EXPECT_FALSE(IsOnline());
}

TEST_F(Threads, TrackingGoesOutAtTheStartAndOnceMoreAtTheStop)
{
    Use(L"First", *client);
    client->StartTrackingThread();
    ASSERT_TRUE(server.WaitForRequests(1, "First"));

    Use(L"Last", *client);
    // The stop sends what is still pending, here "Last", and does not repeat "First".
    client->StopTrackingThread();
    EXPECT_EQ(server.Requests("First").size(), 1U);
    EXPECT_EQ(server.Requests("Last").size(), 1U);
    EXPECT_FALSE(client->IsTrackingPending());

    // A running thread would hold a reference.
    client->StartTrackingThread();
    EXPECT_EQ(client.use_count(), 1);
}

TEST_F(Threads, TrackingEndsWhenTheUserOptsOut)
{
    Use(L"Before", *client);
    client->StartTrackingThread();
    ASSERT_TRUE(server.WaitForRequests(1, "Before"));

    SetOption(PolicyOption::kCommunication, PolicyValue::kOptOut);
    Use(L"After", *client);
    // The last report at the stop obeys the opt-out too, so the total stays at one request.
    client->StopTrackingThread();
    EXPECT_EQ(server.Requests().size(), 1U);
}

TEST_F(Threads, AFailedReportIsSentAgainOnALaterTurnThoughAnotherEngineHasEnded)
{
    const auto other = CMsgUtil::Create();
    other->SetCore(&cores.Facade());
    client->StartTrackingThread();
    // Ending this client must not end the tracking of the other one, which starts only afterwards.
    client->Shutdown();

    server.SetFault(test::HttpFault::Disconnect);
    Use(L"Airbrush", *other);
    other->StartTrackingThread();
    EXPECT_TRUE(server.WaitForRequests(1));
    // Use has already raised the flag, so the request is awaited first. After that, a raised flag
    // means that the failed report is pending again.
    EXPECT_TRUE(test::WaitUntil([&] { return other->IsTrackingPending(); }));

    server.SetFault(test::HttpFault::None);
    EXPECT_TRUE(
        test::WaitUntil([&] { return test::GetDword(HKEY_CURRENT_USER, key + L"\\featureusg", L"Airbrush") == 0U; }));
    // One reference is the test's and the other belongs to the thread, which goes on after its
    // report.
    EXPECT_EQ(other.use_count(), 2);
    other->Shutdown();
}

TEST_F(Threads, TheStopCancelsAReportThatTheServerSitsOn)
{
    server.SetFault(test::HttpFault::Stall);
    Use(L"Airbrush", *client);
    client->StartTrackingThread();
    ASSERT_TRUE(server.Http().WaitForStall());
    client->Shutdown();

    // Sooner than the transport would give up by itself.
    ASSERT_TRUE(test::WaitUntil([&] { return client.use_count() == 1; }, std::chrono::seconds(20)));
    EXPECT_FALSE(CMsgUtil::IsRequestRunning());
    EXPECT_FALSE(HasTemporaryFiles());
    EXPECT_EQ(server.Requests().size(), 1U);
    // The cancelled report was not accepted, so the use stays counted for a later one.
    EXPECT_EQ(test::GetDword(HKEY_CURRENT_USER, key + L"\\featureusg", L"Airbrush"), 1U);
}

TEST_F(Threads, ARetrievalStoppedInADownloadSwitchesNothing)
{
    // The answer itself arrives whole and only the file it names is held up. The stop therefore
    // comes while the new cache is being built, before the switch.
    server.Http().On("/logo", {.body = "logo", .fault = test::HttpFault::Stall});
    server.SetMessages({}, "<downloads><download localpath='logo.png' url='" +
                               test::Narrow(server.Http().Url("/logo")) + "'/></downloads>");
    const WorkerThread retrieval = StartRetrieval();
    ASSERT_TRUE(server.Http().WaitForStall());
    EXPECT_TRUE(CMsgUtil::IsRequestRunning());

    ASSERT_TRUE(retrieval.Stop(INFINITE));
    EXPECT_EQ(code, XmlResult::NoResponse);
    EXPECT_EQ(ActiveCache(), 2U);
    EXPECT_FALSE(CMsgUtil::IsRequestRunning());
}

TEST_F(Threads, ARetrievalThatOutlivesTheEngineTellsNobody)
{
    // This test needs a core of its own, one that it can destroy while the request is still under
    // way.
    Owned<CVKAPrivilegeCore> core = CVKAPrivilegeCore::Create();
    ASSERT_TRUE(core->Initialize(test::InitValues(product)));
    std::shared_ptr<CMsgUtil> ending = CMsgUtil::Create();
    ending->SetCore(core.get());

    server.SetMessages({Message("1")});
    server.SetFault(test::HttpFault::Stall);
    WorkerThread retrieval;
    // The copy of the pointer in the lambda keeps the client alive after the test has given up its
    // own.
    retrieval.Start([this, ending] { code = ending->SendRequest({}, &listener).GetCode(); });
    ASSERT_TRUE(server.Http().WaitForStall());

    const std::weak_ptr<CMsgUtil> watch = ending;
    // Shutdown runs on the temporary that took over the test's reference, which is gone at the end
    // of the statement. Only the thread holds the client when the core is destroyed.
    std::exchange(ending, nullptr)->Shutdown();
    core.reset();
    // The stalled answer may now finish: the request succeeds and fills the cache, but the
    // listener is not told.
    server.Http().Resume();

    ASSERT_TRUE(retrieval.Wait(INFINITE));
    EXPECT_EQ(code, XmlResult::Success);
    EXPECT_EQ(Cached(), "1");
    EXPECT_TRUE(listener.folders.empty());
    EXPECT_TRUE(watch.expired());
}
