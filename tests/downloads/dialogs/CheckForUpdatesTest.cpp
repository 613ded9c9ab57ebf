// The user's check for updates, and the roads from an update on the server to the download manager.
#include "dimsgux/server/RequestLock.h"
#include "tests/downloads/dialogs/DialogFixture.h"
#include "tests/support/MessageServer.h"
#include "tests/support/Offline.h"
#include "tests/support/Wait.h"

using namespace test;

namespace
{
const Lines kWarning{L"ShowMessageBox(The update server cannot be reached. Check your Internet connection and try "
                     L"again., Paint Pro, 48)"};

class UpdateCheck : public DialogFixture
{
protected:
    UpdateCheck() { m_server.Serve(m_product); }
    ~UpdateCheck() override { m_engine.reset(); }

    bool Check(const std::function<void()>& steps = [] {})
    {
        return Drive([&] { return (*m_engine)->CheckForUpdates(m_parent); }, steps);
    }

    static void DismissNoUpdates()
    {
        const Page page = WaitForPage(L"NoUpdates.htm");
        EXPECT_EQ(ClientSize(page.Control()), std::pair(485, 165));
        page.Click(L"vkabtncancel");
    }

    MessageServer m_server;
};
} // namespace

TEST_F(UpdateCheck, WaitsForTheServerAndSaysThatThereIsNothing)
{
    m_server.SetMessages({Message("1").With("type", "News")});
    m_server.SetFault(HttpFault::Stall);
    Engine& engine = Start();

    EXPECT_FALSE(Check([&] {
        const Page progress = WaitForPage(L"CheckForUpdates.htm");
        const HWND window = progress.Window();
        EXPECT_EQ(ClientSize(progress.Control()), std::pair(400, 165));
        EXPECT_TRUE(m_server.Http().WaitForStall());
        SendMessageW(window, WM_TIMER, 100, 0);
        progress.Settle();
        EXPECT_TRUE(IsWindowVisible(window));

        m_server.Http().Resume();
        DismissNoUpdates();
    }));
    EXPECT_EQ(m_server.Requests().size(), 1U);
    EXPECT_EQ(engine.Sink().Calls(), Lines{});
}

TEST_F(UpdateCheck, ARetrievalThatStillTestsTheConnectionIsWaitedFor)
{
    const Offline offline;
    m_server.Http().On("/", {.fault = HttpFault::Stall});
    IMessageData& data = Start().Data();
    ASSERT_TRUE(m_server.Http().WaitForStall());

    data.Retrieve(true, MessageTypeFilter::Updates);
    EXPECT_FALSE(NVXVKA::RequestLock::Find());
    EXPECT_TRUE(data.IsRequestRunning());
}

TEST_F(UpdateCheck, WarnsWithoutAConnection)
{
    m_product.SetMachineValue(L"MessageServerURL", RefusingUrl());
    const Offline offline;
    Engine& engine = Start({Update("77")});
    EXPECT_FALSE(engine->CheckForUpdates(m_parent));
    EXPECT_EQ(engine.Sink().Calls(), kWarning);
}

TEST_F(UpdateCheck, AFailedRetrievalIsNotTakenForGoodNews)
{
    Engine& engine = Start();
    EXPECT_FALSE(Check(DismissNoUpdates));

    m_server.SetFault(HttpFault::Disconnect);
    EXPECT_FALSE(Check());
    EXPECT_EQ(engine.Sink().Calls(), kWarning);
}

TEST_F(UpdateCheck, AfterAFailedRetrievalTheCachedUpdatesAreShown)
{
    m_server.SetFault(HttpFault::Disconnect);
    Engine& engine = Start({Update("77")});
    engine.Sink().showsArchive = 1;
    EXPECT_TRUE(Check());
    EXPECT_EQ(engine.Sink().Calls(), Lines{L"ShowArchive()"});
}

TEST_F(UpdateCheck, WaitsForAnotherRequestFirstUnlessTheUserCancels)
{
    Start();
    std::optional<NVXVKA::RequestLock> other(std::in_place);
    EXPECT_FALSE(Check([] { PostMessageW(WaitForPage(L"CheckForUpdates.htm").Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }));
    EXPECT_EQ(m_server.Requests().size(), 0U);

    EXPECT_FALSE(Check([&] {
        WaitForPage(L"CheckForUpdates.htm");
        other.reset();
        DismissNoUpdates();
    }));
    EXPECT_EQ(m_server.Requests().size(), 1U);
}

TEST_F(UpdateCheck, EndsQuietlyWhenTheHostReleasesTheEngineMeanwhile)
{
    m_server.SetFault(HttpFault::Stall);
    static Engine& engine = Start();
    const TIMERPROC release = [](HWND window, UINT, UINT_PTR timer, DWORD) {
        KillTimer(window, timer);
        engine.Release();
    };
    SetTimer(m_parent, 1, USER_TIMER_MINIMUM, release);
    EXPECT_FALSE(engine->CheckForUpdates(m_parent));
    EXPECT_TRUE(IsWindowEnabled(m_parent));
}

TEST_F(UpdateCheck, AScheduledRetrievalStartsAnUpdateByItself)
{
    m_server.SetMessages({Update("77"), Message("1").With("type", "News")});
    SetDword(HKEY_CURRENT_USER, m_product.RegistryPath(), L"Retrieve", 1);
    Engine& engine = Start();

    const Lines starts = recorder::Await();
    EXPECT_TRUE(WaitUntil([&] { return engine->HasMessages(L"Update", false) == 1; }));
    EXPECT_EQ(starts, Lines{StartOf(L"77", 2)});
    EXPECT_NE(ReadBytes(JobFile(L"77")).find("http://h/setup.exe"), std::string::npos);
}

TEST_F(UpdateCheck, AnUpdateThatIsFoundIsStartedByItsPageAndAgainWhenItsInstallIsDue)
{
    m_server.SetMessages({Update("77"), Message("1").With("title", "News")});
    Engine& engine = Start({Message("1").With("title", "News")});

    EXPECT_TRUE(Check([&] {
        const Page archive = WaitForPage(L"MsgArchive.htm?Category=Update");
        archive.Settle();
        EXPECT_EQ(archive.Text(L"list"), L"Fix");
        EXPECT_EQ(engine->GetZIRHandle()[0], nullptr); // Whoever asks wants to choose.

        archive.Follow(L"vkacmd://ShowMsgDetail");
        const Page detail = WaitForPage(L"77/detail.htm");
        detail.Click(L"install");
        detail.Settle();
        detail.Follow(L"vkacmd://Continue");
        archive.Settle();
        archive.Click(L"close");
    }));
    EXPECT_EQ(recorder::Await(), Lines{StartOf(L"77", 2)});

    SetState(L"77", 1);
    EXPECT_EQ(engine->RunPendingInstalls(1, m_parent), 37);
    EXPECT_EQ(recorder::Await(2).at(1), StartOf(L"77", 1));
}
