// The control's host: keys, menus, settings, progress, and the origin of a command.
#include "nvxvka/base/Logger.h"
#include "tests/support/EngineLog.h"
#include "tests/support/fixtures/Cores.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Links.h"
#include "tests/support/Recorder.h"
#include "tests/VKA_UI/browser/TestDialog.h"

#include <mshtmhst.h>

using namespace test;

namespace
{
class HtmlCtrl : public testing::Test
{
    BrowserStandIn m_browser;
};

// Goes through the browser object itself: it asks for the client site that the dialog's host has
// set there, then queries that site for the interface. A test can so call the host as the browser
// does. The result holds its own reference, which lets a test go on calling the site after the
// window is destroyed.
template <typename Interface>
ComPtr<Interface> SiteOf(TestDialog& dialog)
{
    ComPtr<IOleClientSite> site;
    QueryAs<IOleObject>(dialog.Browser().GetBrowser())->GetClientSite(site.Put());
    return QueryAs<Interface>(site);
}

// Whether the dialog trusts a command that the script sends.
bool IsTrusted(TestDialog& dialog, const Page& page, const std::wstring& window = L"window")
{
    // Clearing first makes entry 0 the verdict on this command and not on an earlier one. The page
    // has to settle before the entry is read, because the command arrives as a navigation.
    dialog.fromLocalFile.clear();
    page.Run(window + L".location = 'vkacmd://openprogram'");
    page.Settle();
    return dialog.fromLocalFile.at(0);
}

// Matches may overlap, since the search goes on one character after the last hit: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

ComPtr<IHTMLFrameBase> FrameElement(TestDialog& dialog, const wchar_t* id)
{
    return QueryAs<IHTMLFrameBase>(dialog.GetElementById(id));
}

// Keeps just the latest value of each report from the control, so a test has to let the page
// settle before it reads the fields.
struct BarDialog : TestDialog
{
    using TestDialog::TestDialog;

    // The position is ignored. A maximum of 0 stands for the end of a load, and another value for
    // a load under way.
    void OnProgressChange(long, long maximum) override { loading = maximum != 0; }
    void OnSetSecureLockIcon(long level) override { lock = level; }
    // The conditional yields a reference to one of the two fields, and the assignment goes to that
    // one.
    void OnCommandStateChange(long command, bool on) override { (command == CSC_NAVIGATEBACK ? back : forward) = on; }

    bool loading = false;
    bool back = false;
    bool forward = false;
    // Starts at a value that the tests never expect, so a lock of 0 proves that the control has
    // reported it.
    long lock = -1;
};
} // namespace

TEST(Html, ALocalFileIsOneOnADrive)
{
    // A bare path and a file URL both count, the scheme in either case, and a query does not
    // matter.
    for (const wchar_t* local : {L"C:\\a.htm", L"file:///c:/a.htm?x", L"FILE://C:\\a.htm"})
        EXPECT_TRUE(Html::IsLocalFile(local)) << Narrow(local);
    // A drive letter alone proves nothing: here it is also the host of a web address, a folder on
    // a share, and part of an archive's address that begins with another scheme.
    for (const wchar_t* other :
         {L"", L"about:blank", L"http://c:/a", L"\\\\server\\c\\a.htm", L"file://server/c:/a.htm",
          L"file:////server/a.htm", L"mhtml:file:///C:/a.mht!http://site/"})
        EXPECT_FALSE(Html::IsLocalFile(other)) << Narrow(other);
}

TEST(Html, AFilePathIsThatOfAFileOnADrive)
{
    // The scheme goes, the query and the fragment are cut off, %20 becomes a blank and the slashes
    // turn round: what is left is C:\a b\c.htm.
    EXPECT_EQ(Html::FilePathOf(L"file:///C:/a%20b/c.htm?x=1#y"), CString(L"C:\\a b\\c.htm"));
    EXPECT_EQ(Html::FilePathOf(L"C:\\a b\\c.htm?x=1"), CString(L"C:\\a b\\c.htm"));
    // An address with no file on a drive gives no value at all, which a caller can tell from an
    // empty path.
    for (const wchar_t* other : {L"http://c:/a", L"\\\\server\\c\\a.htm", L"file://server/c:/a.htm", L"about:blank"})
        EXPECT_EQ(Html::FilePathOf(other), std::nullopt) << Narrow(other);
}

// Script of a web page can outlive its frame, in a window that it opened or a navigation that it asked for.
TEST_F(HtmlCtrl, ACommandIsLocalOnlyWhileNoWebPageHasBeenShown)
{
    HttpServer server;
    server.On("*", {.body = "<p>web</p>"});
    const std::wstring local = WritePage(L"Local.htm", "");
    const std::wstring main = WritePage(L"Main.htm", R"(<iframe src="Local.htm"></iframe>)");
    const auto go = [](const Page& page, const std::wstring& url) {
        page.Follow(url);
        page.Settle();
    };
    {
        // This dialog ends with the block, so the second half starts with a window that has shown
        // no web page yet.
        TestDialog dialog(main);
        const Page top = dialog.Open();
        const Page frame = WaitForPage(L"Local.htm");
        EXPECT_TRUE(IsTrusted(dialog, top));
        EXPECT_TRUE(IsTrusted(dialog, frame));

        // Only the inner frame leaves for the web. The page at the top stays the local one, yet a
        // command sent through it is refused trust as well.
        go(frame, server.Url());
        EXPECT_FALSE(IsTrusted(dialog, frame));
        EXPECT_FALSE(IsTrusted(dialog, frame, L"top")) << "through the local page around it";
        // Loading the main page afresh replaces the frame that showed the web page, so no web page
        // is left in the window. The trust stays lost all the same.
        go(top, main);
        EXPECT_FALSE(IsTrusted(dialog, top)) << "after the frame has gone";
    }
    TestDialog dialog(main);
    const Page top = dialog.Open();
    // Here the top itself shows the web page and then returns through the history instead of by a
    // new navigation.
    go(top, server.Url());
    dialog.Browser().GoBack();
    // Main.htm brings its frame back with it, so the wait is for the inner page.
    WaitForPage(L"Local.htm").Settle();
    EXPECT_FALSE(IsTrusted(dialog, top)) << "after the top has been back";
}

// The window's own page is in the sandbox's "pages" folder; what lies elsewhere is no page of the engine's, even when
// a link in the way makes it look as if it were.
TEST_F(HtmlCtrl, ALocalPageIsOneThatReallyLiesInTheFolderOfTheWindowsPage)
{
    const std::wstring outside = WritePage(L"Downloads\\Saved.htm", "");
    WritePage(L"pages\\below\\Inner.htm", "");
    // Makes pages\link\Saved.htm a path that reads as if it lay below "pages", while the file is
    // the one in Downloads.
    ASSERT_TRUE(LinkToFolder(Path(L"pages\\link"), Path(L"Downloads")));
    const struct
    {
        // The frame's source as it stands in Main.htm: relative to the "pages" folder, or a whole
        // file URL.
        std::wstring frame;
        bool trusted;
    } cases[] = {
        {L"below/Inner.htm", true},
        {L"link/Saved.htm", false},
        {L"file:///" + outside, false},
    };
    // Each case needs a window of its own, because trust that one case has lost would not come
    // back for the next.
    for (const auto& c : cases)
    {
        TestDialog dialog(WritePage(L"pages\\Main.htm", "<iframe src=\"" + Narrow(c.frame) + "\"></iframe>"));
        const Page top = dialog.Open();
        // The command is sent by the top page, which lies in "pages" in each case. An untrusted
        // result therefore comes from the page in the frame, which costs the whole window its
        // trust.
        EXPECT_EQ(IsTrusted(dialog, top), c.trusted) << Narrow(c.frame);
    }
}

// Only the engine may send a frame that shows a web page to a file, and no page opens a window of its own.
TEST_F(HtmlCtrl, AWebPageLeadsToNoFileAndOpensNoWindow)
{
    NVXVKA::CVKALogger::Init();
    // The recorder plays the default browser and notes how it was started, so the test can see
    // which addresses were handed on.
    recorder::InstallAs(Path(L"browser.exe"));
    SetString(HKEY_CURRENT_USER, L"Classes\\http", L"URL Protocol", L"");
    SetString(HKEY_CURRENT_USER, L"Classes\\http\\shell\\open\\command", L"",
              L"\"" + Path(L"browser.exe") + L"\" \"%1\"");
    UniqueKey classes;
    ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Classes", classes.Put()), ERROR_SUCCESS);
    // Points HKEY_CLASSES_ROOT at the prepared key for this process, so a lookup of the http
    // handler finds the recorder's command and not the machine's browser.
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes.Get()), ERROR_SUCCESS);
    // The override holds for the whole process and would reach later tests. Being declared after
    // the key, this guard runs first and lifts the override before the key is closed.
    const ScopeExit restore([] { RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr); });
    HttpServer server;
    server.On("*", {.body = "<p>web</p>"});
    const std::wstring local = WritePage(L"Local.htm", "");
    TestDialog dialog(WritePage(L"Main.htm", R"(<iframe id="frame" src="Local.htm"></iframe>)"));
    const Page top = dialog.Open();
    const Page frame = WaitForPage(L"Local.htm");
    frame.Follow(server.Url("/web"));
    frame.Settle();

    const Page web = WaitForPage(L"/web");
    // The target is the page that the frame showed a moment ago. The web page's request for it is
    // refused, the frame stays at /web, and the log names the file.
    web.Follow(L"file:///" + local);
    web.Settle();
    EXPECT_EQ(web.Run(L"location.href"), server.Url("/web"));
    EXPECT_NE(EngineLog().find("refused, a web page may not lead to a file: " + Narrow(local)), std::string::npos);

    // As the wizard sends its frame to the next step.
    dialog.Browser().ExpectFrame(FrameElement(dialog, L"frame"), L"Local.htm");
    // The announcement has to come before this line. The frame still shows a web page, and without
    // the announcement its move to a file would be refused like the one above.
    top.Run(L"document.getElementById('frame').src = 'Local.htm'");
    WaitForPage(L"Local.htm").Settle();

    // Only a window that the user asked for has its address handed on.
    frame.Run(L"open('" + server.Url("/script") + L"')");
    // Both windows are opened from within a key press, which counts as the user's request. The
    // variable "keyed" is set last, so waiting for it means that both calls to open have returned.
    top.Run(L"document.onkeydown = function () { open('" + server.Url("/new") + L"'); open('Local.htm'); keyed = 1; }");
    PostMessageW(top.Control(), WM_KEYDOWN, VK_RETURN, 0);
    top.WaitFor(L"window.keyed");
    // The address from the key press reaches the recorder. The one that the frame's script opened
    // unasked is only logged as refused.
    EXPECT_NE(recorder::Await(1).back().find(server.Url("/new")), std::wstring::npos);
    const std::string log = EngineLog();
    EXPECT_NE(
        log.find("OnNewWindow - refused a new window, the user did not ask for it: " + Narrow(server.Url("/script"))),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("OnNewWindow - refused a new window, the default browser opens " + Narrow(server.Url("/new"))),
              std::string::npos);
    EXPECT_NE(log.find("OnNewWindow - refused a new window, it is no plain web address: file:///"), std::string::npos);
    // Of the three calls to open, one alone has started the browser: the unasked address and the
    // local file have not.
    EXPECT_EQ(recorder::Await(1).size(), 1U);
}

// Once the window has shown a web page, any page may be the one that asks, whichever frame it moves.
TEST_F(HtmlCtrl, AWebPageSendsNoFrameOfItsWindowToAFile)
{
    NVXVKA::CVKALogger::Init();
    HttpServer server;
    // The function blank() adds an empty frame to the web page and returns its window, so a case
    // can move a frame that the web page has made itself.
    server.On("/web", {.body = R"(<html><body><script>
        function blank() { var f = document.createElement('iframe'); document.body.appendChild(f); return f.contentWindow; }
        </script></body></html>)"});
    const std::wstring saved = FileUrl(WritePage(L"Downloads\\Saved.htm", ""));
    WritePage(L"pages\\Local.htm", "");
    // The order of the two frames matters to the cases: frames[0] is the web page that asks, and
    // frames[1] is the engine's page beside it.
    const std::wstring main = WritePage(L"pages\\Main.htm", "<iframe src=\"" + Narrow(server.Url("/web")) +
                                                                "\"></iframe><iframe src=\"Local.htm\"></iframe>");
    const struct
    {
        // A script expression that is evaluated in the web page: the window around it, the frame
        // beside it, or a new frame of its own.
        const wchar_t* frame;
        std::wstring url;
    } cases[] = {
        {L"top", saved},
        {L"parent.frames[1]", saved},
        {L"blank()", saved},
        {L"top", L"file://server.invalid/share/Saved.htm"},
        {L"parent.frames[1]", L"res://C:/windows/system32/shell32.dll/page.htm"},
        {L"parent.frames[1]", L"mhtml:" + saved + L"!x.htm"},
        {L"parent.frames[1]", L"view-source:" + saved},
        {L"parent.frames[1]", L"ms-its:C:/a.chm::/a.htm"},
    };
    for (const auto& c : cases)
    {
        const std::string what = Narrow(c.frame) + " to " + Narrow(c.url);
        // The log keeps growing from case to case, so the refusals are counted before the attempt
        // and compared afterwards.
        const size_t refusals = Count(EngineLog(), "refused, a window that has shown a web page opens no file but ");
        TestDialog dialog(main);
        const Page top = dialog.Open();
        const Page web = WaitForPage(L"/web");
        web.Run(c.frame + std::wstring(L".location = '") + c.url + L"'");
        web.Settle();
        EXPECT_TRUE(top.Run(L"location.href").ends_with(L"/pages/Main.htm")) << what;
        // Had the top been moved, frames[1] would be missing. The script then gives an empty text,
        // and the check fails instead of the script.
        EXPECT_TRUE(top.Run(L"frames.length > 1 ? frames[1].location.href : ''").ends_with(L"/pages/Local.htm"))
            << what;
        // For blank() the new frame exists and is still at about:blank. In the other cases the web
        // page has no frame, and the text is empty.
        EXPECT_EQ(top.Run(L"frames.length && frames[0].frames.length ? frames[0].frames[0].location.href : ''"),
                  std::wstring(c.frame) == L"blank()" ? L"about:blank" : L"")
            << what;
        // Exactly one more: the attempt was refused by this rule, and it was judged once.
        EXPECT_EQ(Count(EngineLog(), "refused, a window that has shown a web page opens no file but "), refusals + 1)
            << what;
    }
}

// A web page's request that waits when the user presses Back is its own, and the travel goes.
TEST_F(HtmlCtrl, BackAndForwardAreTheBrowsersTravelAlone)
{
    NVXVKA::CVKALogger::Init();
    HttpServer server;
    server.On("*", {.body = "<p>web</p>"});
    const std::wstring saved = WritePage(L"Downloads\\Saved.htm", "");
    TestDialog dialog(WritePage(L"pages\\Main.htm", ""));
    const Page top = dialog.Open();
    top.Follow(server.Url("/web"));
    top.Settle();

    // There is deliberately no wait after this line: the request for the file is still pending
    // when Back is pressed.
    top.Run(L"location = '" + FileUrl(saved) + L"'");
    dialog.Browser().GoBack();
    top.Settle();
    EXPECT_TRUE(top.Run(L"location.href").ends_with(L"/pages/Main.htm"));
    // The travel did not lend its permission to the pending request, which was refused under the
    // rule for web pages.
    EXPECT_NE(EngineLog().find("opens no file but the engine's pages: " + Narrow(saved)), std::string::npos);

    dialog.Browser().GoForward();
    top.Settle();
    EXPECT_EQ(top.Run(L"location.href"), server.Url("/web"));
    // Main.htm is a page of the engine's, so a travel still open would let this request through.
    // It is refused, which shows that Forward has used its travel up.
    top.Run(L"location = '" + FileUrl(Path(L"pages\\Main.htm")) + L"'");
    top.Settle();
    EXPECT_EQ(top.Run(L"location.href"), server.Url("/web")) << "the travel was spent";
}

// As the wizard sends its frame to a step: no other frame, and no other query, takes the announcement.
TEST_F(HtmlCtrl, AnAnnouncedFrameGoesOnlyWhereTheEngineSendsIt)
{
    HttpServer server;
    server.On("*", {.body = "<p>web</p>"});
    const std::wstring step = FileUrl(WritePage(L"pages\\Step.htm", "")) + L"?step=1";
    // Both frames start on web pages: frames[0] is "Content", the one to be announced, and
    // frames[1] is the bystander.
    TestDialog dialog(WritePage(L"pages\\Main.htm", "<iframe id=\"Content\" src=\"" + Narrow(server.Url("/content")) +
                                                        "\"></iframe><iframe src=\"" + Narrow(server.Url("/other")) +
                                                        "\"></iframe>"));
    const Page top = dialog.Open();
    dialog.Browser().ExpectFrame(FrameElement(dialog, L"Content"), step);
    // The first attempt has the right frame and the wrong query, the second the right address and
    // the wrong frame.
    const struct
    {
        int frame;
        std::wstring url;
    } attempts[] = {{0, FileUrl(Path(L"pages\\Step.htm")) + L"?step=2"}, {1, step}};
    for (const auto& attempt : attempts)
    {
        const std::wstring frame = L"frames[" + std::to_wstring(attempt.frame) + L"]";
        top.Run(frame + L".location = '" + attempt.url + L"'");
        top.Settle();
        EXPECT_TRUE(top.Run(frame + L".location.href").starts_with(L"http://")) << Narrow(attempt.url);
    }

    // The engine's own move still goes after the two refused attempts, so neither of them has used
    // the announcement up.
    Html::SetFrameSource(FrameElement(dialog, L"Content"), step);
    top.Settle();
    EXPECT_EQ(top.Run(L"frames[0].location.search"), L"?step=1");
}

// A window's first page counts its own folder as the engine's, unless it is a folder, whose parent may be a profile.
TEST_F(HtmlCtrl, AFolderAsTheFirstPageAddsNoFolder)
{
    const std::wstring inFolder = WritePage(L"pages\\Presets\\First.htm", "");
    const std::wstring beside = WritePage(L"pages\\Beside.htm", "");
    {
        TestDialog dialog(Path(L"pages\\Presets"));
        dialog.Open();
        // Taking the parent of the first page would give "pages" here, and this file would count
        // as the engine's.
        EXPECT_FALSE(dialog.IsEnginePage(beside));
        // The folder itself is not added either, so a page inside it does not count.
        EXPECT_FALSE(dialog.IsEnginePage(inFolder));
    }
    // With a file as the first page, its folder "Presets" counts, but the folder above it does
    // not.
    TestDialog dialog(inFolder);
    dialog.Open();
    EXPECT_TRUE(dialog.IsEnginePage(inFolder));
    EXPECT_FALSE(dialog.IsEnginePage(beside));
}

TEST_F(HtmlCtrl, TheBrowsersOwnShortcutsDoNotReachIt)
{
    TestDialog dialog(WritePage(L"Main.htm", R"(<script>
        var keys = []; document.onkeydown = function () { keys.push(event.keyCode); };</script>)"));
    const Page page = dialog.Open();
    const auto press = [&](bool control, std::initializer_list<int> keys) {
        // A posted key message does not change the keyboard state, so Ctrl is set by hand. The
        // value 0x80 is the bit that marks a key as held down.
        BYTE state[256]{};
        state[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(state);
        page.Run(L"keys = []");
        for (const int key : keys)
            PostMessageW(page.Control(), WM_KEYDOWN, key, 0);
        // The End key, code 35, closes the sequence. Messages are handled in order, so once it
        // arrives the keys before it have either reached the page or been swallowed. The marker is
        // cut off the result.
        PostMessageW(page.Control(), WM_KEYDOWN, VK_END, 0);
        page.WaitFor(L"keys[keys.length - 1] == 35");
        return page.Run(L"keys.slice(0, -1).join()");
    };
    // F5 is missing from the result. Tab, Enter and a plain P reach the page as 9, 13 and 80.
    EXPECT_EQ(press(false, {VK_F5, VK_TAB, VK_RETURN, 'P'}), L"9,13,80");
    // With Ctrl held, only C (67) gets through; O, P, N and L are swallowed.
    EXPECT_EQ(press(true, {'O', 'P', 'N', 'L', 'C'}), L"67");
}

TEST_F(HtmlCtrl, OnlyTextFieldsHaveAMenuUnlessSupportSwitchesItOn)
{
    const Cores cores;
    TestDialog dialog(WritePage(L"Main.htm", R"(<input id="text"/><input id="file" type="FILE"/><textarea id="area"/>
        <input id="password" type="password"/><input id="button" type="button"/><p id="other" type="text"/>)"),
                      nullptr, &cores.Map());
    dialog.Open();
    const auto site = SiteOf<IDocHostUIHandler>(dialog);
    // S_FALSE tells the browser that the host shows no menu of its own, so the browser's menu
    // appears. S_OK would suppress it.
    const auto hasMenu = [&](const wchar_t* id) {
        return site->ShowContextMenu(0, nullptr, nullptr, dialog.GetElementById(id)) == S_FALSE;
    };
    for (const wchar_t* id : {L"text", L"file", L"area", L"password"})
        EXPECT_TRUE(hasMenu(id)) << Narrow(id);
    // A paragraph with type="text" is still no input field, and "none" is the id of no element.
    for (const wchar_t* id : {L"button", L"other", L"none"})
        EXPECT_FALSE(hasMenu(id)) << Narrow(id);

    std::wstring key = Product().RegistryPath();
    // The product's path may or may not end in a backslash, and the subkeys below need exactly
    // one.
    key += key.ends_with(L'\\') ? L"" : L"\\";
    // The bare word does not switch the menu on, while the longer text below does. The same open
    // dialog follows the change, so the setting is read when a menu is asked for.
    SetString(HKEY_LOCAL_MACHINE, key + L"TQR", L"ContextMenu", L"enabled");
    EXPECT_FALSE(hasMenu(L"other"));
    SetString(HKEY_LOCAL_MACHINE, key + L"TQR", L"ContextMenu", L"Enabled for support");
    EXPECT_TRUE(hasMenu(L"other"));

    LPOLESTR options = nullptr;
    ASSERT_EQ(site->GetOptionKeyPath(&options, 0), S_OK);
    EXPECT_EQ(options, key + L"WBCSettings");
    // The host allocates the text and the caller has to free it with the COM allocator.
    CoTaskMemFree(options);
    EXPECT_EQ(site->GetOptionKeyPath(nullptr, 0), E_INVALIDARG);

    // The browser may keep its site for longer than the window lives.
    dialog.DestroyWindow();
    // The site object is still alive through the reference held here, but it no longer has a
    // dialog to ask. The menu stays off too, although the registry still allows it.
    EXPECT_EQ(site->GetOptionKeyPath(&options, 0), E_NOTIMPL);
    EXPECT_FALSE(hasMenu(L"other"));
}

TEST_F(HtmlCtrl, ScriptErrorsAreDroppedUnlessSupportSwitchesThemOn)
{
    TestDialog dialog(WritePage(L"Main.htm", ""));
    dialog.Open();
    const auto site = SiteOf<IOleCommandTarget>(dialog);
    GUID group{};
    CLSIDFromString(L"{F38BC242-B950-11D1-8918-00C04FC2C836}", &group);

    // The host reports the error as handled and sets this to true, so the browser shows no error
    // dialog and goes on running scripts.
    Variant keepRunning;
    EXPECT_EQ(site->Exec(&group, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, &keepRunning), S_OK);
    EXPECT_EQ(keepRunning.boolVal, VARIANT_TRUE);
    // Group and command have to match together: the same command without the group, or another
    // command in the group, is left to the browser.
    EXPECT_EQ(site->Exec(nullptr, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr), OLECMDERR_E_UNKNOWNGROUP);
    EXPECT_EQ(site->Exec(&group, OLECMDID_SHOWMESSAGE, 0, nullptr, nullptr), OLECMDERR_E_UNKNOWNGROUP);

    SetString(HKEY_LOCAL_MACHINE, L"Software\\Nuvix\\VKA", L"ScriptDebug", L"Enabled");
    // With the setting on, the host declines the command, which leaves the error to the browser.
    EXPECT_EQ(site->Exec(&group, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr), OLECMDERR_E_UNKNOWNGROUP);
}

TEST_F(HtmlCtrl, TellsItsOwnerOfHistoryAndSecurity)
{
    BarDialog dialog(WritePage(L"Main.htm", ""));
    const Page page = dialog.Open();
    // Lets the page settle first, so that the three values belong to one finished navigation:
    // back, forward, lock.
    const auto state = [&] {
        page.Settle();
        return std::tuple(dialog.back, dialog.forward, dialog.lock);
    };
    EXPECT_EQ(state(), std::tuple(false, false, 0));
    page.Follow(L"https://secure.example/");
    EXPECT_EQ(state(), std::tuple(true, false, 6));
    dialog.Browser().GoBack();
    // The lock follows the page shown, not the newest entry of the history: it falls to 0 on the
    // way back and returns with Forward.
    EXPECT_EQ(state(), std::tuple(false, true, 0));
    dialog.Browser().GoForward();
    EXPECT_EQ(state(), std::tuple(true, false, 6));
}

TEST_F(HtmlCtrl, IsDisabledWithAWaitCursorUntilALoadEndsOneWayOrAnother)
{
    HttpServer server;
    // The server takes the request but does not finish it, which holds the load open while the
    // test looks at the window.
    server.On("/slow", {.fault = HttpFault::Stall});
    BarDialog dialog(WritePage(L"Main.htm", ""));
    const Page page = dialog.Open();
    // A system cursor is shared, so its handle can be compared directly with the current one.
    const HCURSOR hourglass = LoadCursorW(nullptr, IDC_WAIT);

    page.Follow(server.Url("/slow"));
    ASSERT_TRUE(server.WaitForStall());
    EXPECT_TRUE(dialog.loading);
    EXPECT_FALSE(IsWindowEnabled(page.Control()));
    EXPECT_EQ(GetCursor(), hourglass);

    dialog.Browser().GetBrowser()->Stop();
    // The end of the load is reported by a later call to the dialog, so the test has to wait for
    // it.
    ASSERT_TRUE(WaitUntil([&] { return !dialog.loading; }));
    EXPECT_TRUE(IsWindowEnabled(page.Control()));
    EXPECT_NE(GetCursor(), hourglass);

    // A command address starts a navigation that never becomes a page. The wait cursor must not
    // stay behind after it.
    page.Follow(L"vkacmd://cancelled");
    server.Resume();
    page.Settle();
    EXPECT_NE(GetCursor(), hourglass);
}
