#include "tests/support/HttpServer.h"
#include "tests/support/Offline.h"
#include "tests/VKA_UI/pages/PageFixture.h"

namespace
{
struct PageCommands : test::PageFixture
{
};

TEST_F(PageCommands, EachLeavesItsResultAndItsMark)
{
    const std::wstring second = AddSecondProduct().license;
    const std::wstring tooLong = std::wstring(4090, L'x') + L"<License>";
    Open();
    Expect({
        {L"Continue", {0, IDOK}},
        {L"NoSuchCommand", {0}},
        {L"Next", {-1}},
        {L"Cancel?confirm=no", {6, IDCANCEL}},
        {L"Cancel?confirm=FALSE&return=5", {5, 5}},
        {L"CallScriptFunc?funcname=note", {5, {}, L"note()"}},
        {L"CallScriptFunc?funcname=note&param='a & b'", {5, {}, L"note(a & b)"}},
        {L"CallScriptFunc?funcname=eval&param=note(1+1)", {5}},
        {L"CallScriptFunc?funcname=missing", {5}},
        {L"StoreParam?a=1", {-1}},
        {L"Connect", {0}},
        {L"Browse?url=", {-1}},
        {L"validate?param=/productmanifest", {0}},
        {L"validate?param=/nothing", {-1}},
        {L"validate?param=[[", {-1}},
        {L"validate", {-1}},
        {L"replacetoken?string=<License>!&callback=note", {-1, {}, L"note(PNT!)"}},
        {L"replacetoken?string=<License>&callback=note&licenseid=trace", {-1, {}, L"note(" + second + L")"}},
        {L"replacetoken?string=<License>&callback=note&licenseid=nobody", {-1, {}, L"note(<License>)"}},
        {L"replacetoken?callback=note&string=" + tooLong, {-1, {}, L"note(" + tooLong + L")"}},
        {L"replacetoken?callback=note", {-1}},
        {L"tos", {-1, CVKAPage::kAccountDone}},
        {L"SetSchedule?numdays=7", {-1}},
    });
}

// Whoever gives the command: any function that the browser or the script engine provides is a way in.
TEST_F(PageCommands, CallOnlyAFunctionOfThePagesOwnScript)
{
    Open();
    m_page->Run(L"alias = eval");
    const wchar_t* const builtIns[] = {
        L"eval",      L"execScript",    L"setTimeout",      L"setInterval",
        L"navigate",  L"open",          L"showModalDialog", L"showModelessDialog",
        L"GetObject", L"ActiveXObject", L"setImmediate",    L"msSetImmediate",
        L"showHelp",  L"execCommand",   L"createPopup",     L"alias",
    };
    for (const std::wstring name : builtIns)
    {
        for (const std::wstring& command :
             {L"CallScriptFunc?funcname=" + name + L"&param=note(1)", L"replacetoken?string=note(2)&callback=" + name})
        {
            EXPECT_EQ(Give(command).script, L"") << test::Narrow(command);
            EXPECT_TRUE(Logged(test::Narrow(L" refused, " + name + L" is no function of the page's own script")))
                << test::Narrow(command);
        }
    }
    EXPECT_EQ(Give(L"CallScriptFunc?funcname=note&param=3").script, L"note(3)");
}

TEST_F(PageCommands, AConditionLooksAtTheResultBefore)
{
    Open();
    Expect({
        {L"Cancel?confirm=no", {6, IDCANCEL}},
        {L"Continue?condition=yes", {6}},
        {L"Continue?condition=no", {0, IDOK}},
        {L"Continue?condition=False", {0}},
        {L"Continue?condition=TRUE", {0, IDOK}},
        {L"StoreParam?condition=maybe", {-1}},
    });
    EXPECT_TRUE(Logged("Condition not met, not executing the command:6"));
}

TEST_F(PageCommands, TheHostIsAskedAfterTheConditionAndBeforeTheHandler)
{
    Open();
    m_withOffers = true;
    m_engine.Sink().handlesCommands = true;
    Expect({
        {L"continue?condition=yes", {-1}},
        {L"nosuchcommand", {-1}},
        {L"CONTINUE?A=x%20y&b=<License>", {.result = 0, .host = {L"OnCommand(Continue, A=x y&b=<License>, )"}}},
        {L"tosaccepted", {.result = 0, .host = {L"OnCommand(tosaccepted, , )"}}},
        {L"opendoc?file=a", {.result = 0, .host = {L"OnCommand(opendoc, file=a, )"}}},
    });
    EXPECT_EQ(m_engine.Sink().LastWindow(), m_window->Handle());
}

TEST_F(PageCommands, CancelClosesOnlyOnYes)
{
    constexpr UINT kQuestion = 0x124;
    Open();
    m_engine.Sink().messageBoxButton = IDNO;
    Expect({{L"Cancel?return=5", {.host = Box(Text(IDS_CONFIRM_CANCEL), kQuestion)}}});
    m_engine.Sink().messageBoxButton = IDYES;
    Expect({{L"Cancel?text=Sure?&confirm=perhaps", {6, IDCANCEL, L"", Box(L"Sure?", kQuestion)}}});
}

TEST_F(PageCommands, SetCookieWritesAndDeletesServerData)
{
    Open();
    Give(L"SetCookie?Colour=Red&size=2");
    Give(L"SetCookie?size=");
    EXPECT_EQ(ServerData(L"colour"), L"Red");
    EXPECT_EQ(ServerData(L"size"), std::nullopt);
}

TEST_F(PageCommands, BrowseWarnsOfAServerThatCannotBeReached)
{
    Open();
    const test::Offline offline;
    Expect({{L"Browse?setresult=note&url=" + test::RefusingUrl(),
             {.host = Box(Text(IDS_NO_CONNECTION), MB_ICONWARNING)}}});
}

TEST_F(PageCommands, ScriptIsCalledInTheFrameThatAsked)
{
    WritePage({}, L"inner.htm");
    Open(WritePage("<iframe src='inner.htm'></iframe>"));
    const test::Page frame = test::WaitForPage(L"inner.htm");

    EXPECT_EQ(Give(L"CallScriptFunc?funcname=note&param=1", frame).script, L"");
    EXPECT_EQ(Give(L"replacetoken?callback=note&string=2", frame).script, L"");
    EXPECT_EQ(TakeScriptCalls(frame), L"note(1) note(2)");

    m_window->CallScript(L"note", nullptr, nullptr);
    EXPECT_EQ(TakeScriptCalls(*m_page), L"note()");
}

TEST_F(PageCommands, AnOrdinaryLinkIsLeftToTheBrowser)
{
    Open();
    m_page->Follow(WritePage("<p id='where'>next</p>", L"next.htm"));
    EXPECT_EQ(test::WaitForPage(L"next.htm").Text(L"where"), L"next");
}

// Offers a derived page's view of the base.
struct BarePage : CVKAPage
{
    BarePage() : CVKAPage(nullptr, nullptr, nullptr) {}
    using CVKAPage::StoredParam;

    bool Give(const std::wstring& command) { return OnVKACommand(ParseVkaCommandURL(L"vkacmd://" + command), nullptr); }
};

TEST(PageAlone, StoresParametersForLater)
{
    BarePage page;
    page.Give(L"StoreParam?A=1&b=2");
    page.Give(L"StoreParam?b=");
    EXPECT_EQ(page.StoredParam(L"a"), L"1");
    EXPECT_EQ(page.StoredParam(L"b"), L"");
    EXPECT_EQ(page.StoredParam(L"c"), std::nullopt);
}

TEST(PageAlone, HandlesItsCommandsWithoutDialogCoreOrData)
{
    BarePage page;
    for (const std::wstring name : {L"Browse", L"Cancel", L"SetCookie", L"CallScriptFunc", L"FullBrowse", L"ZIR",
                                    L"authenticate", L"replacetoken", L"signinuser", L"createAccount", L"tosaccepted",
                                    L"tosrejected", L"tos", L"validate", L"openprogram"})
    {
        EXPECT_TRUE(page.Give(name + L"?url=file:///x&funcname=f&param=p&string=s&callback=f")) << name;
        EXPECT_EQ(page.GetResult(), -1) << name;
    }
    for (const wchar_t* name : {L"Next", L"LoginSuccess", L"ShowMsgDetail", L"SetSchedule"})
        EXPECT_FALSE(page.Give(name)) << name;
}

TEST(PageAlone, KnowsThatItIsOfflineWithoutAnAddressToTest)
{
    const test::Offline offline;
    BarePage page;
    page.Give(L"Connect");
    EXPECT_EQ(page.GetResult(), kVkaOffline);
}
} // namespace
