// Where the frames of a window may go, and whether a command can only have come from one of the engine's pages.
#pragma once

#include "CString.h"
#include "platform/Com.h"

#include <functional>
#include <string_view>
#include <vector>

// Whether a location is a file on a drive that really lies, every link followed, in one of the folders or below one.
// Each is opened and asked where it lies; an empty folder counts as none.
bool IsPageBelow(std::wstring_view location, const std::vector<CString>& folders);

// The browser names the frame that a navigation moves, never the page that asked for it, and a page's script can
// reach every frame of its window. So the gate judges a navigation by what could have asked for it:
//
// - The engine says beforehand where it sends a frame, and that navigation goes wherever it leads. So does the top
//   frame's next one after Back or Forward, when it goes to one of the engine's pages or to no file.
// - Once any frame of the window has shown a page that is not the engine's, any page may have asked: a navigation of
//   any frame to a file, or to what a file holds, goes only to one of the engine's pages, which never lies on a share.
// - A frame that shows a page other than a file goes to no file at all: its own script would be the one that asked.
//   A blank frame is left to the rule before, since it is most often a new one that a local page made.
//
// Commands count as the engine's own only while the window has shown nothing but its pages.
class NavigationGate
{
public:
    // Whether a location is one of the engine's pages, judged where it really lies.
    using PlaceJudge = std::function<bool(std::wstring_view location)>;

    // A navigation that has not begun yet.
    struct Request
    {
        IUnknown* frame = nullptr; // the frame that is moved; null when the browser names none
        bool topFrame = false;
        CString frameUrl; // what that frame shows now; empty when it reports nothing
        CString url;      // where it goes
    };

    struct Verdict
    {
        bool go = true;
        const wchar_t* refusal = L""; // the reason, for the log
        bool fromEnginePage = false;  // whether only one of the engine's pages can have asked for it
    };

    explicit NavigationGate(PlaceJudge isEnginePage) : m_isEnginePage(std::move(isEnginePage)) {}

    // The engine is sending the frame to this address, resolved. Spent on that frame's first navigation to the whole
    // address, its query and fragment included; the last one announced counts.
    void Expect(IUnknown* frame, std::wstring_view url);
    void ForgetExpected() noexcept;

    // Begun before the browser is asked to travel, since it may ask for the navigation inside that call; ended when
    // the browser refuses, or the engine navigates.
    void BeginTravel() noexcept { m_travel = true; }
    void EndTravel() noexcept { m_travel = false; }

    // A document has arrived in a frame. An "about:" or "javascript:" one belongs to whoever put it there, who has
    // been judged, so it changes nothing.
    void Shown(std::wstring_view url);
    bool HasShownOtherPage() const noexcept { return m_shownOtherPage; }

    // Spends an announcement or the travel that the navigation is.
    Verdict Judge(const Request& request);

    // A page's window.open never opens a window. Its address may go to the default browser instead, like a link to
    // the web in any program, when NewWindow3's flags say that the user asked for the window and it is a plain web
    // address. The answer's "go" says whether it is handed on.
    static Verdict JudgeNewWindow(DWORD flags, std::wstring_view url);

private:
    bool IsExpected(const Request& request) const;

    PlaceJudge m_isEnginePage;
    ComPtr<IUnknown> m_expectedFrame;
    CString m_expectedUrl;
    bool m_travel = false;
    bool m_shownOtherPage = false;
};
