// The dialog's life: how it appears, how it ends, and what it logs.
#include "nvxvka/base/Logger.h"
#include "platform/Dispatch.h"
#include "tests/support/EngineLog.h"
#include "tests/support/HttpServer.h"
#include "tests/VKA_UI/browser/TestDialog.h"
#include "VKA_UI/browser/HighDPIUtil.h"

#include <commctrl.h>

using namespace test;

namespace
{
constexpr char kSized[] = R"(<div id="vka_data">PageDimension: 500,400 ShowBanner: no</div>)";

class DialogBase : public testing::Test
{
    BrowserStandIn m_browser;
};

class Closer final : public Dispatch
{
public:
    std::function<void()> close;

private:
    void Close() { close(); }
    std::span<const Method> Methods() const override
    {
        static constexpr Method methods[] = {Bind<&Closer::Close>(L"Close")};
        return methods;
    }
};
} // namespace

TEST_F(DialogBase, StaysHiddenUntilItsPageHasLoadedAndAppearsAtThePagesSize)
{
    HttpServer server;
    server.On("/page", {.body = std::string("<title>Two\nlines</title>") + kSized, .fault = HttpFault::Stall});
    const HWND parent = MakeWindow();
    TestDialog dialog(server.Url("/page"), parent);
    dialog.onCommand = [&] { dialog.CloseWindow(7); };

    const auto steps = [&] {
        EXPECT_TRUE(server.WaitForStall());
        ShowWindow(dialog.Handle(), SW_SHOW);
        EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
        EXPECT_FALSE(IsWindowEnabled(parent));
        server.Resume();

        const Page page = WaitForPage(L"/page");
        EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
        EXPECT_TRUE(IsWindowEnabled(page.Control()));
        EXPECT_EQ(ClientSize(page.Control()), std::pair(500, 400));
        const RECT rect = dialog.WindowRect();
        EXPECT_NEAR(rect.left + rect.right, 2 * 100 + 900, 1);
        EXPECT_NEAR(rect.top + rect.bottom, 2 * 100 + 700, 1);

        wchar_t title[32];
        GetWindowTextW(dialog.Handle(), title, ARRAYSIZE(title));
        EXPECT_STREQ(title, L"Twolines");
        page.Follow(L"vkacmd://done");
    };
    EXPECT_EQ(Drive([&] { return dialog.DoModal(); }, steps), 7);
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_EQ(dialog.Handle(), nullptr);
}

TEST_F(DialogBase, AModalDialogAppearsAlsoWhenItsPageNamesNoSize)
{
    for (const std::wstring& url :
         {WritePage(L"Plain.htm", "text"), Path(L"Missing.htm"), std::wstring(L"about:blank")})
    {
        TestDialog dialog(url);
        const auto steps = [&] {
            const Page page = WaitForPage(L"");
            EXPECT_TRUE(IsWindowVisible(page.Window())) << Narrow(url);
            EXPECT_EQ(ClientSize(page.Control()) == std::pair(620, 500), url != L"about:blank") << Narrow(url);
            PostMessageW(page.Control(), WM_KEYDOWN, VK_ESCAPE, 0);
        };
        EXPECT_EQ(Drive([&] { return dialog.DoModal(); }, steps), IDCANCEL);
    }
}

TEST_F(DialogBase, ADeferredDialogWaitsForItsOwner)
{
    TestDialog dialog(WritePage(L"Main.htm", kSized));
    dialog.SetDeferInitialized(true);
    dialog.Open();
    EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
    dialog.SetInitialized(true);
    EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
}

TEST_F(DialogBase, AModalDialogWithNothingToShowFails)
{
    const HWND parent = MakeWindow();
    for (const std::wstring& url : {std::wstring(), std::wstring(1024, L'a'), std::wstring(L"vkacmd://first")})
        EXPECT_EQ(TestDialog(url, parent).DoModal(), -1) << Narrow(url);

    const std::wstring page = WritePage(L"Main.htm", kSized);
    constexpr UINT kNoSuchTemplate = 1;
    EXPECT_EQ(TestDialog(page, parent, nullptr, kNoSuchTemplate).DoModal(), -1);

    TestDialog withoutPage(page, parent);
    withoutPage.SetPage(nullptr);
    EXPECT_EQ(withoutPage.DoModal(), -1);
    EXPECT_EQ(withoutPage.GetPageResult(), -1);
    EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(DialogBase, TheCloseBoxGoesToThePage)
{
    TestDialog dialog(WritePage(L"Main.htm", R"(<a id="vkabtncancel" href="vkacmd://button">Close</a>)"));
    const Page page = dialog.Open();
    SendMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    page.Settle();
    page.Run(L"document.body.innerHTML = ''");
    SendMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);

    EXPECT_EQ(dialog.commands, (Texts{L"vkacmd://button/", L"vkacmd://cancel"}));
    EXPECT_NE(dialog.Handle(), nullptr);
}

TEST_F(DialogBase, MayBeLetGoOfFromInsideItsOwnCommandOrScriptCall)
{
    const std::wstring url = WritePage(L"Main.htm", R"html(<a id="command" href="vkacmd://close">x</a>
        <a id="script" href="vkacmd://late" onclick="leave()">x</a>
        <script>function leave() { external.Close(); document.body.innerHTML = "gone"; }</script>)html");
    const std::function<void(TestDialog&, const Page&)> ways[] = {
        [](TestDialog&, const Page& page) { page.Click(L"command"); },
        [](TestDialog&, const Page& page) { page.Click(L"script"); },
        [](TestDialog& dialog, const Page&) { dialog.CallScript(L"leave", nullptr, nullptr); },
    };
    for (const auto& way : ways)
    {
        auto dialog = std::make_shared<TestDialog>(url, MakeWindow(), nullptr, IDD_MESSAGE_CENTER);
        const std::weak_ptr<TestDialog> watch = dialog;
        const auto closer = MakeComObject<Closer>();
        closer->close = [&] {
            dialog->DestroyWindow();
            dialog.reset();
        };
        dialog->onCommand = [&] {
            closer->close();
            EXPECT_FALSE(watch.expired());
        };
        dialog->Browser().SetExternalDispatch(closer);

        const Page page = dialog->Open();
        way(*dialog, page);
        page.WaitUntilClosed();
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(closer->AddRef(), 2U) << "the browser still holds the external object";
        closer->Release();
    }
}

TEST_F(DialogBase, AModalDialogThatIsDestroyedByItsCommandFails)
{
    TestDialog dialog(
        WritePage(L"Main.htm", "<script>location = 'vkacmd://destroy'; location = 'vkacmd://late'</script>"));
    dialog.onCommand = [&] { dialog.DestroyWindow(); };
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.commands, Texts{L"vkacmd://destroy/"});
    EXPECT_EQ(dialog.CallScript(L"any", nullptr, nullptr), S_OK);
    EXPECT_EQ(dialog.GetElementById(L"any"), nullptr);
}

TEST_F(DialogBase, ReportsItsSizeToEveryAncestor)
{
    const HWND outer = MakeWindow();
    const HWND inner = MakeWindow(outer);
    static std::vector<std::tuple<HWND, WPARAM, LPARAM>> reports;
    const SUBCLASSPROC record = [](HWND window, UINT message, WPARAM width, LPARAM height, UINT_PTR, DWORD_PTR) {
        if (message == WM_USER + 1)
            reports.emplace_back(window, width, height);
        return DefSubclassProc(window, message, width, height);
    };
    SetWindowSubclass(outer, record, 0, 0);
    SetWindowSubclass(inner, record, 0, 0);

    TestDialog dialog(WritePage(L"Main.htm", kSized), inner, nullptr, IDD_MESSAGE_CENTER);
    dialog.SetReportsSize(true);
    dialog.Open();
    EXPECT_EQ(reports, (decltype(reports){{inner, 500, 400}, {outer, 500, 400}}));

    dialog.SetDialogWidth(300);
    dialog.ApplyDpiSize();
    EXPECT_EQ(Width(dialog.WindowRect()), 300);
}

TEST_F(DialogBase, FollowsTheDpiInAPerMonitorAwareProcess)
{
    // Wine has made this choice for the process already.
    CVKAHighDPIUtil::SetPerMonitorDpiAware();
    EXPECT_FALSE(CVKAHighDPIUtil::SetSystemDpiAware());
    CVKAHighDPIUtil::Uninitialize();
    ASSERT_TRUE(CVKAHighDPIUtil::IsPerMonitorAware());

    TestDialog dialog(WritePage(L"Main.htm", kSized));
    const Page page = dialog.Open();
    const RECT suggested{30, 40, 130, 140};
    SendMessageW(dialog.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(ClientSize(page.Control()), std::pair(750, 600));
    EXPECT_EQ(page.Run(L"screen.deviceXDPI"), L"144");
    EXPECT_EQ(dialog.WindowRect().left, 30);
    EXPECT_EQ(dialog.WindowRect().top, 40);

    // A new document takes the monitor's real DPI again.
    page.Run(L"location.reload()");
    page.Settle();
    EXPECT_EQ(ClientSize(page.Control()), std::pair(500, 400));
    EXPECT_EQ(page.Run(L"screen.deviceXDPI"), L"96");
}

TEST_F(DialogBase, NoLineOfTheLogShowsAPassword)
{
    NVXVKA::CVKALogger::Init();
    TestDialog dialog(WritePage(L"Main.htm", "") + L"?password=secret");
    const Page page = dialog.Open();
    for (const wchar_t* query : {L"a?Password=secret&b=1", L"b?password='x&secret'&b=1",
                                 L"c?password=x&password2=secret", L"empty?password=&b=1"})
        page.Follow(L"vkacmd://" + std::wstring(query));
    page.Settle();

    const std::string log = EngineLog();
    EXPECT_EQ(log.find("secret"), log.npos) << log;
    EXPECT_EQ(log.find("empty"), log.npos) << log;
    for (const char* line : {"In OnBeforeNavigate2 - URL:vkacmd://a/?Password=***&b=1", "b/?password='***'&b=1",
                             "c/?password=***&password2***", "In OnNavigateComplete2 - URL:file:///C:/",
                             "OnDocumentComplete is called for URL:file:///C:/"})
        EXPECT_NE(log.find(line), log.npos) << line << " in " << log;
}
