// The control, and the frames of its page.
#pragma once

#include "tests/support/browser/Document.h"

namespace standin
{
class Control;

// The main window of a control or a frame inside it, as the events name it.
class Frame : public ComObject<Partial<IWebBrowser2>>
{
public:
    using Task = std::function<void(Frame&)>;

    Frame(Control* control, Frame* parent, Element* element);

    // Null once the frame has been taken out of its page, or the control is closed.
    Control* Host() const { return m_control; }
    int Number() const { return m_number; }
    Document* Shown() const { return m_document; }
    PageWindow* Window() const { return m_document ? m_document->Window() : nullptr; }
    bool IsLoaded() const { return m_state == State::Loaded; }

    ComPtr<Frame> AddChild(Element& element);
    void Detach();

    // This frame or the first below it that fits; and the frame that a link's target names. Both may be null.
    Frame* Find(const std::function<bool(const Frame&)>& fits);
    Frame* Target(const Text& name);

    // These act from the message loop, in the order of the calls.
    void Post(Task task);
    void Request(const Text& url, std::optional<size_t> historyPlace = {});

    void AnnounceTitle();

    HRESULT Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override;
    HRESULT Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override;
    HRESULT GoBack() override { return Travel(m_place - 1); }
    HRESULT GoForward() override { return Travel(m_place + 1); }
    HRESULT Refresh() override;
    HRESULT Stop() override;
    HRESULT get_Document(IDispatch** document) override { return HandOut(Shown(), document); }
    HRESULT get_LocationURL(BSTR* url) override { return HandOut(m_document ? m_document->Url() : L"", url); }

protected:
    void* FindInterface(REFIID id) noexcept override;

private:
    enum class State
    {
        Empty,
        Fetching,
        WaitingForFrames,
        Loaded
    };

    HRESULT Travel(size_t place);
    bool MayNavigate(const Text& url);
    bool Jump(const Text& url, std::optional<size_t> historyPlace);
    void Load(const Text& url, std::optional<size_t> historyPlace);
    void Commit(const Text& url, const std::optional<Text>& markup, std::optional<size_t> historyPlace);
    void Show(const Text& url, const Text& markup);
    void Remember(const Text& url, std::optional<size_t> historyPlace);
    void CompleteIfReady();
    void Fire(DISPID event, std::vector<VARIANT> arguments);
    void FireForDocument(DISPID event);
    void FireProgress(int progress, int maximum);

    Control* m_control;
    Frame* m_parent;
    Element* m_element;
    const int m_number;
    std::vector<ComPtr<Frame>> m_children;
    ComPtr<Document> m_document;
    State m_state = State::Empty;
    int m_loads = 0; // An answer to any load but the last is dropped.
    std::vector<Text> m_history;
    size_t m_place = 0;
};

class Control final : public Frame,
                      public Partial<IOleObject>,
                      public Partial<IOleInPlaceObject>,
                      public Partial<IOleInPlaceActiveObject>,
                      public Partial<IConnectionPointContainer>,
                      public Partial<IConnectionPoint>
{
public:
    struct Timer
    {
        ComPtr<Document> document;
        Value handler;
        bool repeat = false;
    };

    Control() : Frame(this, nullptr, nullptr) {}

    void Enqueue(std::function<void()> task);

    // Fetches on another thread, so that a server that is slow to answer does not hold up the window.
    void FetchThen(const Text& url, std::function<void(const std::optional<Text>&)> then);

    void Raise(DISPID event, std::vector<VARIANT> arguments);
    int StartTimer(Timer timer, int milliseconds);
    void StopTimer(int id);
    Value External() const;
    int ZoomPercent() const { return m_zoomPercent; }

    // While script handles what the user typed.
    bool IsHandlingUserInput() const { return m_userInput > 0; }

    HRESULT QueryInterface(REFIID id, void** object) noexcept override { return Frame::QueryInterface(id, object); }
    ULONG AddRef() noexcept override { return Frame::AddRef(); }
    ULONG Release() noexcept override { return Frame::Release(); }

    HRESULT ExecWB(OLECMDID command, OLECMDEXECOPT, VARIANT* in, VARIANT*) override;
    HRESULT SetClientSite(IOleClientSite* site) override;
    HRESULT GetClientSite(IOleClientSite** site) override { return HandOut(m_site.Get(), site); }
    HRESULT DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) override;
    HRESULT Close(DWORD) override;
    HRESULT GetWindow(HWND* window) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT SetObjectRects(const RECT* position, const RECT*) override;
    HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }
    HRESULT FindConnectionPoint(REFIID id, IConnectionPoint** point) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD) override;

private:
    struct Download;

    void* FindInterface(REFIID id) noexcept override;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void RunNextTask();
    void OnFetched();
    void OnTimer(int id);
    int FindLoadedFrame(const wchar_t* addressPart);
    bool Evaluate(int frameNumber, const wchar_t* script, BSTR& answer);

    ComPtr<IOleClientSite> m_site;
    ComPtr<IDispatch> m_sink;
    HWND m_window = nullptr;
    std::deque<std::function<void()>> m_tasks;
    bool m_running = false;
    std::vector<std::pair<std::shared_ptr<Download>, std::function<void(const std::optional<Text>&)>>> m_downloads;
    std::map<int, Timer> m_timers;
    int m_lastTimer = 0;
    int m_zoomPercent = 100;
    int m_userInput = 0;
};
} // namespace standin
