// Wine's WebBrowser control has no HTML engine, so pages are tested in a stand-in: BrowserStandIn.dll, which a suite
// NEEDS. It loads XHTML, runs the page's script in the system's JScript engine, and lays nothing out.
//
//     const test::BrowserStandIn browser;
//     const auto result = test::Drive([&] { return dialog.DoModal(); }, [] {
//         const test::Page page = test::WaitForPage(L"Licence.htm");
//         EXPECT_EQ(page.Run(L"location.search"), L"?showpolicy=1");
//         page.Click(L"accept");
//     });
//
// Pages
//   come from files and from "http://127.0.0.1:..." or "http://localhost:...", in UTF-8. They must be well-formed, but
//   may have a document type, a bare "&", the commonest entities and anything inside <script>...</script>. What cannot
//   be loaded is an empty page under its address, with the padlock for "https:". That, script errors and alerts are
//   written to the standard error stream.
//
// Script, which is of the third edition as in the Windows control's default mode, finds
//   window    external location parent top self frames event onload attachEvent("onload") navigate alert setTimeout
//             setInterval clearTimeout clearInterval screen.deviceXDPI (which follows the zoom), open (which fires
//             NewWindow3, with NWMF_USERINITED while the script handles a key that was pressed in the control, and,
//             unless that is cancelled, NewWindow2, and then makes no window), and the page's globals
//   location  href search hash protocol assign replace reload
//   document  getElementById getElementsByTagName getElementsByName createElement createTextNode body documentElement
//             all forms frames title URL location onkeydown
//   elements  id name type href src title alt target action className value checked disabled selected tagName
//             innerHTML innerText style (which only remembers) getAttribute setAttribute removeAttribute parentNode
//             firstChild childNodes appendChild removeChild replaceChild getElementsByTagName click focus onclick; of
//             forms, elements submit onsubmit and the fields by name; of frames, contentWindow onload
//   There is no document.write, no element as a global variable, no new window, and no barrier between origins. Scripts
//   run once the whole page is parsed. Collections are snapshots. A form is always sent as a query.
//
// Events
//   come from the message loop, one at a time, so a command runs after the script that navigated to it has returned.
//   The order is BeforeNavigate2, ProgressChange, CommandStateChange, SetSecureLockIcon, NavigateComplete2,
//   TitleChange, the page's scripts, all of this for its frames, DocumentComplete, "onload", and ProgressChange(0, 0).
//   They name addresses as Windows does: a file without a query by its path, and "vkacmd://Next?a=B" as
//   "vkacmd://next/?a=B". Only the main window has a history. A method of the control or its document that is not there
//   answers E_NOTIMPL. A link to "#place" keeps the document, and fires BeforeNavigate2 and the two completions. A
//   frame element answers for IWebBrowser2 with the frame that the events name.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <type_traits>

namespace test
{
// While it exists, this thread and the threads that it starts get the stand-in for the WebBrowser class. No other
// process does.
class BrowserStandIn
{
public:
    BrowserStandIn();
    BrowserStandIn(const BrowserStandIn&) = delete;
    BrowserStandIn& operator=(const BrowserStandIn&) = delete;
    ~BrowserStandIn();

private:
    HANDLE m_context;
    ULONG_PTR m_activation = 0;
};

// The main window or a frame of a stand-in control, whatever it goes on to load. Any thread of the process may use it.
// What fails, or is waited for in vain, throws.
class Page
{
public:
    Page(HWND control, int frame) : m_control(control), m_frame(frame) {}

    // Runs script, and answers the value of its last expression as text.
    std::wstring Run(const std::wstring& script) const;

    // Of the element with this id.
    std::wstring Text(const std::wstring& id) const;
    void Click(const std::wstring& id) const;

    // As a link of the page would. Like a click, this returns before the navigation or command has begun.
    void Follow(const std::wstring& url) const;

    // Until no navigation or command of the control is waiting or running, or the control is gone. A command that
    // opens a modal window runs until that is closed.
    void Settle() const;

    void WaitFor(const std::wstring& condition) const;
    void WaitUntilClosed() const;

    // The window that hosts the control, such as the dialog; and the control's own, which takes the keys.
    HWND Window() const { return GetParent(GetParent(m_control)); }
    HWND Control() const { return m_control; }

private:
    HWND m_control;
    int m_frame;
};

// Dispatches messages until some window of this process has loaded, up to its "onload", a page whose address contains
// the text. Case is ignored, and a file's address is "file:///C:/...".
Page WaitForPage(const std::wstring& addressPart);

// Makes a call that runs a modal loop, while another thread takes the user's steps, and answers what the call does.
// When the steps throw, the loop is ended and the exception comes out here.
void DriveCall(const std::function<void()>& call, const std::function<void()>& steps);

template <typename Call>
auto Drive(Call call, const std::function<void()>& steps)
{
    if constexpr (std::is_void_v<decltype(call())>)
        DriveCall(call, steps);
    else
    {
        decltype(call()) result{};
        DriveCall([&] { result = call(); }, steps);
        return result;
    }
}
} // namespace test
