// The rules that decide where a frame may go, case by case; HtmlCtrlTest shows them in a window.
#include "VKA_UI/browser/NavigationGate.h"
#include "platform/ComObject.h"
#include "tests/VKA_UI/browser/TestDialog.h"

#include <shobjidl.h>

using namespace test;

namespace
{
// Stands for a frame by its identity alone: the gate is handed the pointer, and the object has
// nothing else to offer.
struct Frame final : ComObject<IUnknown>
{
};

// What the engine has done just before the navigation that is judged.
enum class Before
{
    Nothing,
    Announced, // the engine announces the frame "frame" at kStep
    Travel,
};

// The engine's pages are those in the sandbox's "pages" folder, judged where they really lie.
struct NavigationGateTest : testing::Test
{
    NavigationGateTest()
    {
        WriteBytes(Path(L"pages\\Local.htm"), "");
        WriteBytes(Path(L"Downloads\\Saved.htm"), "");
    }

    // The gate learns through this callback which locations are the engine's. The callback owns
    // its list of folders, so the gate stays usable after this function has returned.
    static NavigationGate MakeGate()
    {
        return NavigationGate([folders = std::vector<CString>{Path(L"pages").c_str()}](std::wstring_view location) {
            return IsPageBelow(location, folders);
        });
    }

    NavigationGate gate = MakeGate();
    const ComPtr<Frame> top = MakeComObject<Frame>();
    const ComPtr<Frame> frame = MakeComObject<Frame>();
    const ComPtr<Frame> other = MakeComObject<Frame>();
    const std::wstring local = FileUrl(Path(L"pages\\Local.htm"));
    const std::wstring saved = FileUrl(Path(L"Downloads\\Saved.htm"));
    const std::wstring web = L"http://site.example/page";

    // Passes on which frame moves, whether it is the top, what it shows now and where it is to go.
    // The gate keeps state, so the order of the calls matters: a judgement can spend an
    // announcement or a travel.
    NavigationGate::Verdict Judge(const ComPtr<Frame>& moved, const std::wstring& frameUrl, const std::wstring& url)
    {
        return gate.Judge({moved.Get(), moved == top, frameUrl.c_str(), url.c_str()});
    }
};

TEST_F(NavigationGateTest, DecidesByWhatTheWindowHasShownWhoAskedAndWhereItGoes)
{
    // One case spells this query st%65p=1. Since %65 is the letter e, both name the same address
    // and the announcement holds.
    const std::wstring step = local + L"?step=1";
    const struct
    {
        const char* what;
        // Whether the gate has been told of a web page in this window. While it has not, a local
        // page may go anywhere.
        bool shownWeb;
        Before before;
        const ComPtr<Frame>& moved;
        std::wstring frameUrl;
        std::wstring url;
        bool go;
        // Separate from permission to go: once a web page has been shown, a link into the engine's
        // folder still goes, but it no longer counts as coming from the engine.
        bool trusted;
    } cases[] = {
        {"a local page's link, anywhere", false, Before::Nothing, frame, local, saved, true, true},
        {"a local page's link to a share", false, Before::Nothing, frame, local, L"\\\\server\\share\\a.htm", true,
         true},
        {"a local page's link into its folders", true, Before::Nothing, frame, local, local + L"?a", true, false},
        {"a local page's new frame", true, Before::Nothing, frame, L"about:blank", local, true, false},
        {"the top, by another frame", true, Before::Nothing, top, local, saved, false, false},
        {"a local frame, by another", true, Before::Nothing, frame, local, saved, false, false},
        {"a blank frame", true, Before::Nothing, frame, L"about:blank", saved, false, false},
        {"a frame that reports nothing", true, Before::Nothing, frame, L"", saved, false, false},
        {"to a share by URL", true, Before::Nothing, top, local, L"file://server/share/a.htm", false, false},
        {"to a share by path", true, Before::Nothing, top, local, L"\\\\server\\share\\a.htm", false, false},
        {"to a resource", true, Before::Nothing, frame, local, L"res://C:\\a.dll/page.htm", false, false},
        {"to an archive", true, Before::Nothing, frame, local, L"mhtml:file://C:/a.mht!x.htm", false, false},
        {"to help", true, Before::Nothing, frame, local, L"ms-its:C:\\a.chm::/a.htm", false, false},
        {"to help by moniker", true, Before::Nothing, frame, local, L"mk:@MSITStore:C:\\a.chm::/a.htm", false, false},
        {"to help, short", true, Before::Nothing, frame, local, L"its:C:\\a.chm::/a.htm", false, false},
        {"to a file's source", true, Before::Nothing, frame, local, L"view-source:" + local, false, false},
        {"a web page's own frame to a file of the engine", true, Before::Nothing, frame, web, local, false, false},
        {"a web page to the web", true, Before::Nothing, frame, web, L"https://other.example/", true, false},
        {"a web page to a web page's source", true, Before::Nothing, frame, web, L"view-source:" + web, true, false},
        {"the announced frame at its address", true, Before::Announced, frame, web, step, true, false},
        {"the announced frame with escapes", true, Before::Announced, frame, web, local + L"?st%65p=1", true, false},
        {"the announced frame with another query", true, Before::Announced, frame, web, local + L"?step=2", false,
         false},
        {"another frame at the announced address", true, Before::Announced, other, web, step, false, false},
        {"the travel, to the engine's page", true, Before::Travel, top, web, local, true, false},
        {"the travel, to another file", true, Before::Travel, top, web, saved, false, false},
        {"the travel, in a frame", true, Before::Travel, frame, web, local, false, false},
    };
    for (const auto& c : cases)
    {
        // A fresh gate for each case, because what it has shown cannot be taken back and an unused
        // announcement would carry over.
        gate = MakeGate();
        if (c.shownWeb)
            gate.Shown(web);
        if (c.before == Before::Announced)
            gate.Expect(frame.Get(), step);
        if (c.before == Before::Travel)
            gate.BeginTravel();
        const NavigationGate::Verdict verdict = Judge(c.moved, c.frameUrl, c.url);
        EXPECT_EQ(verdict.go, c.go) << c.what << ": " << verdict.refusal;
        EXPECT_EQ(verdict.fromEnginePage, c.trusted) << c.what;
        // The reason for a refusal is an empty text exactly when the navigation goes.
        EXPECT_EQ(*verdict.refusal != 0, !c.go) << c.what;
    }
}

TEST_F(NavigationGateTest, TheEnginesOwnNavigationAndTheTravelAreSpentOnce)
{
    gate.Shown(web);
    // The file lies outside the engine's folder and the window has shown a web page, so only the
    // announcement lets it through, and only the first time.
    gate.Expect(top.Get(), saved);
    EXPECT_TRUE(Judge(top, web, saved).go) << "the host's page, wherever it lies";
    EXPECT_FALSE(Judge(top, web, saved).go);

    // Back after a web page had asked for a file: its request is judged as its own, and the travel goes.
    gate.BeginTravel();
    EXPECT_FALSE(Judge(top, web, saved).go);
    // The refused request before this one has not used the travel up. This one has, so the same
    // request fails on the next line.
    EXPECT_TRUE(Judge(top, web, local).go);
    EXPECT_FALSE(Judge(top, web, local).go);

    // A travel to the web spends it too, and one that the browser refuses leaves nothing behind.
    gate.BeginTravel();
    EXPECT_TRUE(Judge(top, local, web).go);
    EXPECT_FALSE(Judge(top, web, local).go);
    gate.BeginTravel();
    // Withdraws the travel before a navigation has used it, so the engine's page is refused to the
    // web page again.
    gate.EndTravel();
    EXPECT_FALSE(Judge(top, web, local).go);

    gate.Expect(frame.Get(), local);
    // Drops the announcement unused. The frame is then judged like any other that shows a web
    // page.
    gate.ForgetExpected();
    EXPECT_FALSE(Judge(frame, web, local).go);
    gate.Expect(nullptr, local);
    EXPECT_FALSE(Judge(frame, web, local).go) << "a frame that cannot be named is announced as none";
}

TEST_F(NavigationGateTest, TrustDoesNotComeBack)
{
    // Blank pages and script addresses are neither web pages nor files, and they cost the window
    // nothing.
    gate.Shown(L"about:blank");
    gate.Shown(L"javascript:void(0)");
    gate.Shown(local);
    EXPECT_FALSE(gate.HasShownOtherPage());
    EXPECT_TRUE(Judge(frame, local, L"vkacmd://x").fromEnginePage);

    gate.Shown(saved);
    // Returning to a page of the engine's does not undo the step before it.
    gate.Shown(local);
    EXPECT_TRUE(gate.HasShownOtherPage()) << "a file outside the engine's folders counts as a web page";
    EXPECT_FALSE(Judge(frame, local, L"vkacmd://x").fromEnginePage);
}

TEST(NavigationGate, HandsOnANewWindowsAddressOnlyWhenTheUserAskedForIt)
{
    // Either of the flags for the user's own action is enough, while the first window or an
    // allowed popup without one is not. The scheme may be in capitals. A quote in the address is
    // refused, as it would end a quoted argument on a command line.
    const struct
    {
        DWORD flags;
        const wchar_t* url;
        bool handedOn;
    } cases[] = {
        {NWMF_USERINITED, L"http://site.example/", true},
        {DWORD{NWMF_USERREQUESTED} | DWORD{NWMF_FIRST}, L"HTTPS://site.example/", true},
        {0, L"http://site.example/", false},
        {DWORD{NWMF_FIRST} | DWORD{NWMF_USERALLOWED}, L"http://site.example/", false},
        {NWMF_USERINITED, L"file:///C:/a.htm", false},
        {NWMF_USERINITED, L"http://site.example/\" --flag", false},
    };
    for (const auto& c : cases)
    {
        // Needs no gate object: the flags and the address alone decide, whatever the window has
        // shown.
        const NavigationGate::Verdict verdict = NavigationGate::JudgeNewWindow(c.flags, c.url);
        EXPECT_EQ(verdict.go, c.handedOn) << Narrow(c.url) << " " << c.flags;
        EXPECT_EQ(*verdict.refusal != 0, !c.handedOn);
    }
}
} // namespace
