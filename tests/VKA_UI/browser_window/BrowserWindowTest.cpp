// The browser window, as a host opens it: its bar, its addresses, and what its pages may do.
#include "tests/support/HostWindow.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Offline.h"
#include "tests/support/Recorder.h"
#include "tests/support/Wait.h"
#include "tests/VKA_UI/pages/PageFixture.h"

#include <commctrl.h>

#include <array>

using namespace test;

namespace
{
using Place = std::array<long, 4>;

// Left, top, right and bottom in the control's parent.
Place PlaceOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

struct Bar
{
    explicit Bar(const Page& page) : window(page.Window()) {}

    HWND window;
    HWND toolbar = GetDlgItem(window, IDC_TOOLBAR);
    HWND progress = GetDlgItem(toolbar, IDC_PROGRESS);
    HWND padlock = GetDlgItem(toolbar, IDC_PADLOCK);

    // As "back forward", of those that are enabled.
    std::string Enabled() const
    {
        const auto enabled = [&](UINT id) { return SendMessageW(toolbar, TB_ISBUTTONENABLED, id, 0) != 0; };
        return std::string(enabled(IDC_BACK) ? "back" : "-") + (enabled(IDC_FORWARD) ? " forward" : " -");
    }

    void Press(int index) const
    {
        RECT rect{};
        SendMessageW(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
        const LPARAM middle = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        SendMessageW(toolbar, WM_LBUTTONUP, 0, middle);
    }

    int ImageSize(UINT list) const
    {
        int width = 0;
        int height = 0;
        ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, list, 0, 0)), &width, &height);
        return width;
    }
};

class BrowserWindow : public PageFixture
{
protected:
    BrowserWindow() { m_server.On("*", {.body = NotingPage()}); }

    int Browse(const std::wstring& url, unsigned height = 0, unsigned width = 0)
    {
        return m_engine->VKAHtmlBrowse(nullptr, url.c_str(), height, width, m_parent);
    }

    // The steps get the loaded page, and the window is closed after them.
    void WithWindow(const std::function<void(const Page&)>& steps)
    {
        const auto user = [&] {
            const Page page = WaitForPage(L"/first");
            page.Settle();
            steps(page);
            page.Follow(L"vkacmd://continue");
        };
        EXPECT_EQ(Drive([&] { return Browse(m_server.Url("/first")); }, user), 0);
    }

    HttpServer m_server;
    const HWND m_parent = MakeWindow();
};
} // namespace

TEST_F(BrowserWindow, TheBarStaysAlongTheBottom)
{
    WithWindow([&](const Page& page) {
        const Bar bar(page);
        EXPECT_TRUE(IsWindowVisible(bar.window));
        EXPECT_FALSE(IsWindowEnabled(m_parent));
        EXPECT_EQ(ClientSize(bar.window), std::pair(618, 428));
        EXPECT_EQ(ClientSize(page.Control()), std::pair(618, 401));

        GUITHREADINFO input{};
        input.cbSize = sizeof input;
        GetGUIThreadInfo(GetWindowThreadProcessId(bar.window, nullptr), &input);
        EXPECT_NE(input.hwndFocus, bar.toolbar);

        const Place outer = PlaceOf(bar.window);
        MoveWindow(bar.window, 0, 0, outer[2] - outer[0] + 82, outer[3] - outer[1] + 72, TRUE);
        EXPECT_EQ(ClientSize(page.Control()), std::pair(700, 473));
        EXPECT_EQ(PlaceOf(GetDlgItem(bar.window, IDC_SEPARATOR)), (Place{0, 473, 700, 474}));
        EXPECT_EQ(PlaceOf(bar.toolbar), (Place{2, 476, 676, 500}));
        EXPECT_EQ(PlaceOf(GetDlgItem(bar.window, IDC_SIZE_GRIP)), (Place{684, 484, 700, 500}));
        EXPECT_EQ(PlaceOf(bar.progress), (Place{82, 6, 182, 18}));
        EXPECT_EQ(PlaceOf(bar.padlock), (Place{626, 0, 650, 24}));
    });
}

TEST_F(BrowserWindow, ImagesAndButtonsFollowTheDpi)
{
    const struct
    {
        int dpi, icon, button;
    } cases[] = {{119, 16, 30}, {120, 20, 30}, {144, 24, 36}, {192, 32, 48},
                 {288, 48, 72}, {384, 64, 96}, {96, 16, 24}};

    WithWindow([&](const Page& page) {
        const Bar bar(page);
        for (const auto& [dpi, icon, button] : cases)
        {
            RECT suggested{};
            SendMessageW(bar.window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
            EXPECT_EQ(bar.ImageSize(TB_GETIMAGELIST), icon) << dpi;
            EXPECT_EQ(bar.ImageSize(TB_GETHOTIMAGELIST), icon) << dpi;
            EXPECT_EQ(SendMessageW(bar.toolbar, TB_GETBUTTONSIZE, 0, 0), MAKELRESULT(button, button)) << dpi;
            EXPECT_EQ(PlaceOf(bar.progress)[0], 3 * button + MulDiv(10, dpi, 96)) << dpi;
        }
    });
}

TEST_F(BrowserWindow, BackAndForwardWalkThroughTheHistory)
{
    WithWindow([&](const Page& page) {
        const Bar bar(page);
        const auto arriveAt = [&](const wchar_t* path) {
            WaitForPage(path).Settle();
            return bar.Enabled();
        };
        EXPECT_EQ(bar.Enabled(), "- -");
        page.Follow(m_server.Url("/second"));
        EXPECT_EQ(arriveAt(L"/second"), "back -");
        bar.Press(0);
        EXPECT_EQ(arriveAt(L"/first"), "- forward");
        bar.Press(1);
        EXPECT_EQ(arriveAt(L"/second"), "back -");

        const auto tipOf = [&](UINT id) {
            NMTTDISPINFOW request{};
            request.hdr = {nullptr, id, TTN_GETDISPINFOW};
            SendMessageW(bar.window, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&request));
            return std::wstring(OrEmpty(request.lpszText));
        };
        EXPECT_EQ(tipOf(IDC_BACK), L"Back");
        EXPECT_EQ(tipOf(IDC_FORWARD), L"Forward");
        EXPECT_EQ(tipOf(IDC_PADLOCK), L"");
    });
}

TEST_F(BrowserWindow, ShowsProgressWhileLoadingAndThePadlockForASecurePage)
{
    m_server.On("/slow", {.body = NotingPage(), .fault = HttpFault::Stall});
    WithWindow([&](const Page& page) {
        const Bar bar(page);
        EXPECT_FALSE(IsWindowVisible(bar.progress) || IsWindowVisible(bar.padlock));

        page.Follow(L"https://localhost/secure");
        WaitForPage(L"/secure").Settle();
        EXPECT_TRUE(IsWindowVisible(bar.padlock));
        EXPECT_NE(SendMessageW(bar.padlock, STM_GETICON, 0, 0), 0);

        page.Follow(m_server.Url("/slow"));
        EXPECT_TRUE(m_server.WaitForStall());
        EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(bar.progress); }));
        m_server.Resume();
        WaitForPage(L"/slow").Settle();
        EXPECT_FALSE(IsWindowVisible(bar.progress) || IsWindowVisible(bar.padlock));
    });
}

TEST_F(BrowserWindow, ShowsAnAssetByNameAtTheSizeAskedForAlsoWithoutAConnection)
{
    const std::wstring folder = Product().CommonCache() + L"Workflow";
    WriteWorkflowMessages(folder, {}, "<downloads><download name='help' localpath='ui/help.htm'/></downloads>");
    WriteBytes(folder + L"\\ui\\help.htm", NotingPage());
    m_engine.Main().InitMessageStorage();
    const Offline offline;

    const auto steps = [] {
        const Page page = WaitForPage(L"ui/help.htm");
        EXPECT_EQ(page.Run(L"location.search"), L"?for=PNT");
        EXPECT_EQ(ClientSize(page.Window()), std::pair(818, 528));
        page.Follow(L"vkacmd://cancel?confirm=no&return=42");
    };
    EXPECT_EQ(Drive([&] { return Browse(L"Help?for=<License>", 500, 800); }, steps), 42);
    EXPECT_EQ(m_engine.Sink().Calls(), Lines{L"OnCommand(Cancel, confirm=no&return=42, )"});
}

TEST_F(BrowserWindow, DoesNotOpenForWhatCannotBeShown)
{
    const Offline offline;
    IVKA_UIBase& ui = *m_engine.Main().GetUIBase();
    INT_PTR modalResult = 99;
    const auto browse = [&](const std::wstring& url) {
        return ui.VKAHtmlBrowse(url.c_str(), 0, 0, modalResult, &m_engine.Main(), m_parent);
    };

    EXPECT_EQ(ui.VKAHtmlBrowse(L"help", 0, 0, modalResult, nullptr, m_parent), 23);
    EXPECT_EQ(CreateUIObject()->VKAHtmlBrowse(L"help", 0, 0, modalResult, &m_engine.Main(), m_parent), 1);
    for (const wchar_t* name : {L"", L"unknown", L"unknown?a=1", L"?a=1"})
        EXPECT_EQ(browse(name), 1) << Narrow(name);
    EXPECT_EQ(browse(RefusingUrl()), 21);
    EXPECT_EQ(m_engine.Sink().Calls(), Box(Text(IDS_NO_CONNECTION), MB_OK));
    EXPECT_EQ(modalResult, 99);

    // An address too long for a page leaves the window with nothing to load.
    EXPECT_EQ(browse(m_server.Url("/" + std::string(2000, 'a'))), -1);
    EXPECT_EQ(modalResult, -1);
    EXPECT_TRUE(IsWindowEnabled(m_parent));
}

TEST_F(BrowserWindow, OnlyALocalPageStartsAProgramAndNoPasswordIsLogged)
{
    const std::wstring start = L"vkacmd://openprogram?programname=" + BuiltFile(L"ZIR.exe") + L"&param=";
    WithWindow([&](const Page& page) {
        page.Follow(start + L"fromweb&password=hunter2");
        page.Settle();
    });
    EXPECT_TRUE(Logged("refused"));
    EXPECT_FALSE(Logged("hunter2"));

    const auto steps = [&] {
        const Page page = WaitForPage(L"page.htm");
        page.Follow(start + L"fromfile");
        page.Settle();
        page.Follow(L"vkacmd://continue");
    };
    Drive([&] { return Browse(WritePage()); }, steps);
    const auto starts = recorder::Await();
    ASSERT_EQ(starts.size(), 1U);
    EXPECT_TRUE(starts[0].ends_with(L"fromfile"));
}

TEST_F(BrowserWindow, MayBeDestroyedFromInsideItsOwnCommand)
{
    m_engine.Sink().during = [&](const std::wstring&) { DestroyWindow(m_engine.Sink().LastWindow()); };
    const auto steps = [] { WaitForPage(L"/first").Follow(L"vkacmd://continue"); };
    EXPECT_EQ(Drive([&] { return Browse(m_server.Url("/first")); }, steps), -1);
    EXPECT_TRUE(IsWindowEnabled(m_parent));
}

TEST_F(BrowserWindow, APageOpensItAndGoesOnAfterSuccess)
{
    const struct
    {
        std::wstring parameters;
        std::wstring closing;
        std::pair<int, int> size;
        Outcome outcome;
    } cases[] = {
        {L"&width=300&height=200&setresult=note",
         L"continue",
         {318, 228},
         {-1, {}, L"note(0)", {L"OnCommand(Continue, , )", L"OnCommand(Next, , )"}}},
        {L"&suppressnext=yes", L"continue", {618, 428}, {0, {}, L"", {L"OnCommand(Continue, , )"}}},
        {L"&setresult=note",
         L"cancel?confirm=no",
         {618, 428},
         {-1, {}, L"note(6)", {L"OnCommand(Cancel, confirm=no, )"}}},
    };

    m_withOffers = true;
    Open();
    for (const auto& c : cases)
    {
        const auto steps = [&] {
            const Page page = WaitForPage(L"/first");
            EXPECT_EQ(ClientSize(page.Window()), c.size);
            EXPECT_EQ(GetWindow(page.Window(), GW_OWNER), m_window->Handle());
            page.Follow(L"vkacmd://" + c.closing);
        };
        Outcome outcome = Drive([&] { return Give(L"browse?url=" + m_server.Url("/first") + c.parameters); }, steps);
        outcome.host.erase(outcome.host.begin()); // "Browse" itself
        EXPECT_EQ(outcome, c.outcome) << Narrow(c.parameters);
    }
}

TEST_F(BrowserWindow, AMessagePageShowsItsDetailInIt)
{
    Open<CVKAMessagePage>();
    m_page->Run(L"detailUrl = '" + m_server.Url("/detail") + L"'");

    const auto steps = [] {
        const Page page = WaitForPage(L"/detail");
        EXPECT_EQ(ClientSize(page.Window()), std::pair(268, 428));
        page.Follow(L"vkacmd://continue");
    };
    EXPECT_EQ(Drive([&] { return Give(L"showmsgdetail?width=250&suppressnext=yes"); }, steps),
              (Outcome{0, {}, L"rotate(false) completed() rotate(true)"}));
    EXPECT_TRUE(m_engine->GetActivityTotal(L"7", L"Center", L"Click"));
}
