// The message centre in a window of the application, and the way of a click from its page to the server.
#include "Engine.h"
#include "Topics.h"

#include <memory>
#include <type_traits>

namespace
{
constexpr RECT kArea{0, 0, 480, 240};

// Nobody sits in front of the example, so the page is asked to take a tour: it steps through the messages and then
// follows a link.
constexpr wchar_t kTour[] = L"MsgCenter.htm?tour=1";

// Hears what the user does. It takes commands upon itself, and leaves every window to the engine.
class Sink final : public IVKACommandSink
{
public:
    Sink(Report& report, const Engine& engine) : m_report(report), m_engine(engine) { engine->SetCommandSink(this); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    ~Sink() { m_engine->SetCommandSink(nullptr); }

    bool HasFollowedLink() const { return m_followedLink; }

    void OnMessageDisplayed(IXMLDOMNode* message) override
    {
        wchar_t title[128] = L"";
        size_t length = ARRAYSIZE(title);
        m_engine->GetMessageAttribute(message, L"title", title, &length);
        m_report.Show("on display", title);
    }

    // After false, the engine would open the link in the user's browser.
    bool OnCommand(const wchar_t* command, const wchar_t* parameters, const wchar_t* messageId, HWND) override
    {
        m_report.Show("link", CString(command) + L" " + parameters + L" in message " + messageId);
        m_followedLink = true;
        return true;
    }

    bool ShowMessageBox(HWND, const wchar_t*, const wchar_t*, UINT, int*) override { return false; }
    int OnUploadProgress(int, long) override { return 0; }
    int OnDownloadProgress(int) override { return 0; }
    int ShowArchive(HWND) override { return 0; }
    int ShowOptInOut(HWND) override { return 0; }
    bool ShowPushMessage(const wchar_t*, PushDisplayType, int, int, bool, HWND) override { return false; }
    void CloseWindow(const wchar_t*) override {}

private:
    Report& m_report;
    const Engine& m_engine;
    bool m_followedLink = false;
};

// Stands for the application's own window.
auto MakeFrame()
{
    constexpr DWORD kStyle = WS_CAPTION | WS_CLIPCHILDREN | WS_VISIBLE;
    RECT outer = kArea;
    AdjustWindowRect(&outer, kStyle, FALSE);
    const HWND frame =
        CreateWindowW(L"Static", L"Sketch", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                      outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    return std::unique_ptr<std::remove_pointer_t<HWND>, decltype(&DestroyWindow)>(frame, DestroyWindow);
}

void TakeTour(Report& report)
{
    const Engine engine;
    report.Check("starting the engine", static_cast<bool>(engine));
    if (!engine)
        return;

    Sink sink(report, engine);
    engine->RetrieveMessages(0, 0, nullptr);
    const auto frame = MakeFrame();
    const bool opened = engine->ShowMessageCenter(&kArea, frame.get(), nullptr, kTour) != nullptr;
    report.Check("opening the window", opened);
    report.Check("following a link", opened && RunUntil([&] { return sink.HasFollowedLink(); }));
    engine->DestroyMessageWindow();
}

// The views and the click have been reported by the next launch at the latest, and this server answers a click.
void AwaitFollowUp(Report& report)
{
    const Engine engine;
    if (engine)
        engine->RetrieveMessages(0, 0, nullptr);
    report.Check("reporting", engine && RunUntil([&] { return engine->HasMessages(L"FollowUp", false) > 0; }));
}
} // namespace

void ShowMessageCenter(Report& report)
{
    report.Heading("Message centre");
    TakeTour(report);
    AwaitFollowUp(report);
}
