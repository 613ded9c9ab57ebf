// The four modeless windows.
#include "tests/support/HttpServer.h"
#include "tests/support/MessageServer.h"
#include "tests/VKA_UI/windows/WindowFixture.h"

namespace test
{
namespace
{
using MessageCenter = WindowFixture;

TEST_F(MessageCenter, AServersMessageIsShownAndItsClickReported)
{
    MessageServer server;
    server.Serve(m_product);
    server.SetMessages({News(1), News(2)});
    SetDword(HKEY_CURRENT_USER, m_product.RegistryPath(), L"Retrieve", 1);
    Engine& engine = Running();
    engine.Sink().handlesCommands = true;
    ASSERT_TRUE(WaitUntil([&] { return engine->HasMessages(L"", false) == 2 && !engine.Data().IsRequestRunning(); }));

    const HWND window = engine->CreateMessageCenterWindow(&kArea, m_parent);
    EXPECT_EQ(GetParent(window), m_parent);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(ClientSize(window), std::pair(400, 250));

    const Page center = Loaded(L"MsgCenter.htm");
    EXPECT_EQ(center.Text(L"title"), L"News 1");
    center.Click(L"next");
    WaitForPage(L"2/body.htm").Click(L"more");
    center.Settle();
    EXPECT_EQ(engine.Sink().Calls(), (Lines{L"OnMessageDisplayed(1)", L"OnMessageDisplayed(2)",
                                            L"OnCommand(FullBrowse, url=https://news.example/2, 2)"}));

    engine.Release();
    EXPECT_FALSE(IsWindow(window));
    ASSERT_TRUE(server.WaitForRequests(1, "Click"));
    const IXMLDOMDocument2Ptr report = Dom::Parse(Widen(server.Requests("Click").at(0)));
    const auto reported = [&](const std::wstring& type) {
        return Dom::Text(Dom::SelectNode(report, L"//trackingactivity[@source='Center'][@type='" + type + L"']"));
    };
    EXPECT_EQ(CString(Trimmed(reported(L"Click"), L" ;")), L"2-1");
    EXPECT_GE(reported(L"View").Find(L"2-1"), 0);
}

TEST_F(MessageCenter, TheHostStopsAndStartsTheRotation)
{
    Engine& engine = Start({News(1).With("duration", "1"), News(2)});
    engine->SetMsgRotation(false);
    engine->CreateMessageCenterWindow(&kArea, m_parent);
    const Page center = WaitForPage(L"MsgCenter.htm");

    engine->SetMsgRotation(false);
    EXPECT_EQ(center.Run(L"timer === null ? 'stopped' : 'running'"), L"stopped");
    engine->SetMsgRotation(true);
    EXPECT_TRUE(engine.Sink().WaitFor(L"OnMessageDisplayed(2)"));
}

// A message's link may lead its frame to the web, and a frame that has shown a web page goes to no file again.
TEST_F(MessageCenter, TheNextMessageIsShownAfterOneWhoseLinkLedToTheWeb)
{
    HttpServer server;
    server.On("*", {.body = "<html><body><p>web</p></body></html>"});
    const std::string link = "<html><body><a id='web' href='" + Narrow(server.Url("/web")) + "'>web</a></body></html>";
    Engine& engine = Start({Message("1").With("title", "News 1").With("priority", "49").Body(link), News(2)});
    engine->CreateMessageCenterWindow(&kArea, m_parent);
    const Page center = Loaded(L"MsgCenter.htm");
    WaitForPage(L"1/body.htm").Click(L"web");
    Loaded(L"/web");

    center.Click(L"next");
    EXPECT_TRUE(Loaded(L"2/body.htm").Run(L"location.href").ends_with(L"2/body.htm"));
    EXPECT_EQ(center.Text(L"title"), L"News 2");
    EXPECT_EQ(center.Run(L"document.getElementsByTagName('iframe').length"), L"1");
}

TEST_F(MessageCenter, TheMessageWindowIsReusedForEveryPage)
{
    m_product.WriteLanguageFile(L"VKAUI\\Offers.htm", "<html><body/></html>");
    Engine& engine = Start({News(1), News(2)});
    const HWND window = engine->ShowMessageCenter(&kArea, m_parent, L"2,1", nullptr);
    EXPECT_EQ(Loaded(L"VKAUI/MsgCenter.htm?msgid=2,1").Text(L"title"), L"News 2");

    const struct
    {
        const wchar_t* page;
        const wchar_t* ids;
        const wchar_t* address;
    } cases[] = {
        {L"Offers.htm?tab=2", L"17,18", L"VKAUI/Offers.htm?tab=2&msgid=17,18"},
        {L"?tab=3", nullptr, L"VKAUI/MsgCenter.htm?tab=3&msgid="},
        {L"pushmsg", L"1", L"Workflow/ui/Push.htm?msgid=1"},
    };
    for (RECT area = kArea; const auto& c : cases)
    {
        area.left += 10;
        EXPECT_EQ(engine->ShowMessageCenter(&area, m_parent, c.ids, c.page), window);
        EXPECT_TRUE(Loaded(c.address).Run(L"location.href").ends_with(c.address));
        EXPECT_EQ(ClientSize(window), std::pair(int(400 - area.left), 250));
    }

    // Also after its page has closed it.
    Give(WaitForPage(L"Push.htm"), L"Cancel?confirm=no");
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(engine->ShowMessageCenter(&kArea, m_parent, L"1", nullptr), window);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(MessageCenter, ASecondCallReplacesOrKeepsEachKindOfWindow)
{
    m_product.WriteLanguageFile(L"Plain.htm", "<html><body/></html>");
    Engine& engine = Start({News(1)});
    const std::wstring plain = m_product.LanguageFolder() + L"Plain.htm";
    const struct
    {
        std::function<HWND(HWND)> open;
        void (CMessagingSystem::*destroy)();
        bool kept;
    } kinds[] = {
        {[&](HWND parent) { return engine->CreateMessageCenterWindow(&kArea, parent); },
         &CMessagingSystem::DestroyMessageCenterWindow, false},
        {[&](HWND parent) { return engine->ShowMessageArchive(&kArea, parent, nullptr); },
         &CMessagingSystem::DestroyArchiveWindow, false},
        {[&](HWND parent) { return engine->CreateHTMLWindow(&kArea, parent, plain.c_str()); },
         &CMessagingSystem::DestroyHTMLWindow, true},
        {[&](HWND parent) { return engine->ShowMessageCenter(&kArea, parent, L"", L""); },
         &CMessagingSystem::DestroyMessageWindow, true},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(&kind - kinds);
        EXPECT_EQ(kind.open(nullptr), nullptr);

        const HWND parent = MakeWindow();
        const HWND first = kind.open(parent);
        ASSERT_TRUE(IsWindow(first));
        EXPECT_EQ(kind.open(parent) == first, kind.kept);
        EXPECT_EQ(IsWindow(first) != FALSE, kind.kept);

        // One that has gone with its parent is not in the way of the next.
        DestroyWindow(parent);
        const HWND last = kind.open(m_parent);
        EXPECT_TRUE(IsWindow(last));
        (engine.Facade().*kind.destroy)();
        EXPECT_FALSE(IsWindow(last));
    }
}

TEST_F(MessageCenter, TheArchiveWindowUsesUpTheFilter)
{
    Engine& engine = Start({News(1), News(2).With("category", "Tips"), News(3).With("category", "Tips")});
    engine->SetCategory(L"Tips");
    engine->ShowMessageArchive(&kArea, m_parent, L"3");
    const Page filtered = Loaded(L"MsgArchive.htm");
    EXPECT_EQ(Query(filtered), L"?msgid=3&Category=Tips");
    EXPECT_EQ(filtered.Text(L"list"), L"News 2News 3");
    filtered.Click(L"close");
    EXPECT_EQ(engine.Sink().Calls(), (Lines{L"OnMessageDisplayed(3)", L"CloseWindow(archive)"}));

    engine->ShowMessageArchive(&kArea, m_parent, L"");
    EXPECT_EQ(Query(Loaded(L"MsgArchive.htm")), L"");
}

TEST_F(MessageCenter, ThePagesSizeIsReportedToTheHost)
{
    static std::pair<WPARAM, LPARAM> reported;
    const WNDPROC listen = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_USER + 1)
            reported = {wParam, lParam};
        return DefWindowProcW(window, message, wParam, lParam);
    };
    SetWindowLongPtrW(m_parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listen));
    m_product.WriteLanguageFile(L"VKAUI\\Sized.htm",
                                "<html><body><p id='vka_data'>PageDimension: 320,120</p></body></html>");

    const HWND window = Running()->ShowMessageCenter(&kArea, MakeWindow(m_parent), nullptr, L"Sized.htm");
    Loaded(L"Sized.htm");
    EXPECT_EQ(ClientSize(window), std::pair(320, 120));
    EXPECT_EQ(reported, (std::pair<WPARAM, LPARAM>(320, 120)));
}

// Each call into the host's sink that a page can make, and the script that makes it. The host shows what it is
// offered, so that nothing modal waits for a user.
struct PageCall
{
    const char* sinkCall;
    const wchar_t* script;
};

const PageCall kPageCalls[] = {
    {"OnCommand", L"vka.command('StoreParam', {a: 1})"},
    {"OnMessageDisplayed", L"setTimeout(showNext, 0)"},
    {"CloseWindow", L"window.external.CloseWindow('center')"},
    {"ShowArchive", L"window.external.ShowMessageArchive()"},
    {"ShowOptInOut", L"window.external.ShowMessagePreferenceUI()"},
    {"ShowMessageBox", L"vka.command('Cancel')"},
};

void PrintTo(const PageCall& call, std::ostream* out) { *out << call.sinkCall; }

// What the host does, and from inside which call of the page.
class MessageCenterEnded : public WindowFixture, public testing::WithParamInterface<std::tuple<bool, PageCall>>
{
};

std::string CaseName(const testing::TestParamInfo<MessageCenterEnded::ParamType>& info)
{
    const auto& [release, call] = info.param;
    return std::string(release ? "Release" : "Destroy") + "In" + call.sinkCall;
}

INSTANTIATE_TEST_SUITE_P(FromInside, MessageCenterEnded,
                         testing::Combine(testing::Bool(), testing::ValuesIn(kPageCalls)), CaseName);

TEST_P(MessageCenterEnded, TheWindowAndTheEngineLastUntilTheCallHasReturned)
{
    const auto [release, call] = GetParam();
    Engine& engine = Start({News(1)});
    engine.Sink().showsArchive = 1;
    engine.Sink().showsOptInOut = 1;
    engine.Sink().messageBoxButton = IDNO;
    const std::weak_ptr<CMessagingSystem> object = engine->KeepAlive();
    const HWND window = engine->CreateMessageCenterWindow(&kArea, m_parent);
    const Page center = Loaded(L"MsgCenter.htm");

    bool called = false;
    bool outlived = false;
    engine.Sink().during = [&, release, call](const std::wstring& line) {
        if (called || !line.starts_with(Widen(call.sinkCall) + L"("))
            return;
        called = true;
        release ? engine.Release() : engine->DestroyMessageCenterWindow();
        outlived = !object.expired();
    };
    center.Run(call.script);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window); }));
    EXPECT_TRUE(called);
    EXPECT_TRUE(outlived);
    EXPECT_EQ(object.expired(), release);
}

TEST(MessageWindows, NothingOpensWithoutACore)
{
    const Owned<CMessagingSystem> engine = CreateMessagingSystem();
    const HWND parent = MakeWindow();
    const RECT area{0, 0, 100, 100};
    for (const bool initialized : {false, true})
    {
        ASSERT_TRUE(!initialized || engine->Init(L"Paint"));
        EXPECT_FALSE(engine->CreateHTMLWindow(&area, parent, L"about:blank"));
        EXPECT_FALSE(engine->CreateMessageCenterWindow(&area, parent));
        EXPECT_FALSE(engine->ShowMessageArchive(&area, parent, L"1"));
        EXPECT_FALSE(engine->ShowMessageCenter(&area, parent, L"1", nullptr));
        EXPECT_EQ(engine->ShowArchiveDialog(parent, L"Tips", L"1", nullptr), 0);
        EXPECT_FALSE(engine->IsResourceCenterScheduled(2));
        EXPECT_EQ(engine->InvokeResourceCenter(nullptr, 2, parent), -1);
        EXPECT_FALSE(engine->HasPushMessage(0, 0));
        EXPECT_EQ(engine->InvokePushMessage(0, 0, parent), -1);
    }
}
} // namespace
} // namespace test
