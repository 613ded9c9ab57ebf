// The control in its container: embedding, events, and the queue from which everything happens.
#include "tests/support/browser/Control.h"

#include "platform/Text.h"
#include "tests/support/browser/Address.h"
#include "tests/support/browser/Remote.h"

#include <mshtmhst.h>

#include <algorithm>
#include <thread>

namespace standin
{
namespace
{
constexpr UINT kRunTaskMessage = WM_USER + 100;
constexpr UINT kFetchedMessage = WM_USER + 101;
} // namespace

struct Control::Download
{
    std::optional<Text> text;
    std::atomic<bool> done = false;
};

void* Control::FindInterface(REFIID id) noexcept
{
    if (id == IID_IOleObject)
        return static_cast<IOleObject*>(this);
    if (id == IID_IOleInPlaceObject || id == IID_IOleWindow)
        return static_cast<IOleInPlaceObject*>(this);
    if (id == IID_IOleInPlaceActiveObject)
        return static_cast<IOleInPlaceActiveObject*>(this);
    if (id == IID_IConnectionPointContainer)
        return static_cast<IConnectionPointContainer*>(this);
    return Frame::FindInterface(id);
}

HRESULT Control::SetClientSite(IOleClientSite* site)
{
    m_site = site;
    return S_OK;
}

HRESULT Control::DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*)
{
    const auto site = QueryAs<IOleInPlaceSite>(m_site);
    if (verb != OLEIVERB_INPLACEACTIVATE || !site || site->CanInPlaceActivate() != S_OK)
        return E_FAIL;

    HWND parent = nullptr;
    ComPtr<IOleInPlaceFrame> frame;
    ComPtr<IOleInPlaceUIWindow> document;
    RECT rect{};
    RECT clip{};
    OLEINPLACEFRAMEINFO info{};
    if (FAILED(site->OnInPlaceActivate()) || FAILED(site->GetWindow(&parent)) ||
        FAILED(site->GetWindowContext(frame.Put(), document.Put(), &rect, &clip, &info)))
        return E_FAIL;

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    m_window = CreateWindowW(kWindowClass, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, parent, nullptr,
                             nullptr, nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return SetObjectRects(&rect, &clip);
}

HRESULT Control::SetObjectRects(const RECT* position, const RECT*)
{
    const auto [left, top, right, bottom] = *position;
    return MoveWindow(m_window, left, top, right - left, bottom - top, TRUE) ? S_OK : E_FAIL;
}

HRESULT Control::GetWindow(HWND* window)
{
    *window = m_window;
    return m_window ? S_OK : E_FAIL;
}

HRESULT Control::InPlaceDeactivate()
{
    if (const HWND window = std::exchange(m_window, nullptr))
        DestroyWindow(window);
    return S_OK;
}

HRESULT Control::Close(DWORD)
{
    InPlaceDeactivate();
    Detach();
    m_tasks.clear();
    m_downloads.clear();
    m_timers.clear();
    return S_OK;
}

HRESULT Control::ExecWB(OLECMDID command, OLECMDEXECOPT, VARIANT* in, VARIANT*)
{
    if (command != OLECMDID_OPTICAL_ZOOM || !in || in->vt != VT_I4)
        return OLECMDERR_E_NOTSUPPORTED;
    m_zoomPercent = in->lVal;
    return S_OK;
}

Value Control::External() const
{
    ComPtr<IDispatch> external;
    if (const auto handler = QueryAs<IDocHostUIHandler>(m_site, IID_IDocHostUIHandler))
        handler->GetExternal(external.Put());
    return external ? Value(Variant(external.Get())) : Value();
}

HRESULT Control::FindConnectionPoint(REFIID id, IConnectionPoint** point)
{
    *point = id == DIID_DWebBrowserEvents2 ? ComPtr<IConnectionPoint>(this).Detach() : nullptr;
    return *point ? S_OK : E_NOINTERFACE;
}

HRESULT Control::Advise(IUnknown* sink, DWORD* cookie)
{
    m_sink = QueryAs<IDispatch>(sink, DIID_DWebBrowserEvents2);
    *cookie = 1;
    return m_sink ? S_OK : E_NOINTERFACE;
}

HRESULT Control::Unadvise(DWORD)
{
    m_sink.Reset();
    return S_OK;
}

void Control::Raise(DISPID event, std::vector<VARIANT> arguments)
{
    std::ranges::reverse(arguments);
    DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    if (const auto sink = m_sink)
        sink->Invoke(event, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
}

void Control::Enqueue(std::function<void()> task)
{
    m_tasks.push_back(std::move(task));
    if (m_window)
        PostMessageW(m_window, kRunTaskMessage, 0, 0);
}

// One at a time: while a command runs a message loop, the rest of the page waits, as its script would on Windows.
void Control::RunNextTask()
{
    if (m_running || m_tasks.empty())
        return;

    const auto task = std::move(m_tasks.front());
    m_tasks.pop_front();
    m_running = true;
    task();
    m_running = false;
    if (m_window && !m_tasks.empty())
        PostMessageW(m_window, kRunTaskMessage, 0, 0);
}

void Control::FetchThen(const Text& url, std::function<void(const std::optional<Text>&)> then)
{
    if (!url.starts_with(L"http:"))
        return Enqueue([=] { then(Fetch(url)); });

    const auto download = std::make_shared<Download>();
    m_downloads.emplace_back(download, std::move(then));
    std::thread([=, window = m_window] {
        download->text = Fetch(url);
        download->done = true;
        PostMessageW(window, kFetchedMessage, 0, 0);
    }).detach();
}

void Control::OnFetched()
{
    std::erase_if(m_downloads, [this](const auto& entry) {
        if (!entry.first->done)
            return false;
        Enqueue([entry] { entry.second(entry.first->text); });
        return true;
    });
}

int Control::StartTimer(Timer timer, int milliseconds)
{
    m_timers[++m_lastTimer] = std::move(timer);
    SetTimer(m_window, m_lastTimer, std::max(milliseconds, 0), nullptr);
    return m_lastTimer;
}

void Control::StopTimer(int id)
{
    KillTimer(m_window, id);
    m_timers.erase(id);
}

void Control::OnTimer(int id)
{
    // It will tick again.
    if (m_running || !m_tasks.empty() || !m_timers.contains(id))
        return;

    const Timer timer = m_timers[id];
    if (!timer.repeat || timer.document->IsClosed())
        StopTimer(id);
    Enqueue([timer] { timer.document->Handle(timer.handler, timer.document->Window()); });
    RunNextTask();
}

int Control::FindLoadedFrame(const wchar_t* addressPart)
{
    const Frame* found = Find([&](const Frame& frame) {
        return frame.IsLoaded() && frame.Shown() && FindNoCase(frame.Shown()->Url(), addressPart) != Text::npos;
    });
    return found ? found->Number() : 0;
}

bool Control::Evaluate(int frameNumber, const wchar_t* script, BSTR& answer)
{
    const Frame* found = Find([&](const Frame& frame) { return frame.Number() == frameNumber; });
    const ComPtr<Document> document = found ? found->Shown() : nullptr;
    if (!document)
        return false;

    const Document::InUse inUse(*document);
    const auto value = document->Run(script, SCRIPTTEXT_ISEXPRESSION);
    HandOut(value ? value->AsText() : document->LastError(), &answer);
    return value.has_value();
}

std::optional<LRESULT> Control::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case kRunTaskMessage: RunNextTask(); return 0;
    case kFetchedMessage: OnFetched(); return 0;
    case WM_TIMER: OnTimer(static_cast<int>(wParam)); return 0;
    case WM_KEYDOWN:
        if (Shown())
        {
            ++m_userInput;
            Shown()->FireKeyDown(static_cast<int>(wParam));
            --m_userInput;
        }
        return 0;
    case kIsBusyMessage: return m_running || !m_tasks.empty() || !m_downloads.empty();
    case kFindFrameMessage: return FindLoadedFrame(reinterpret_cast<const wchar_t*>(lParam));
    case kEvaluateMessage: {
        auto& evaluation = *reinterpret_cast<Evaluation*>(lParam);
        return Evaluate(static_cast<int>(wParam), evaluation.script, evaluation.answer);
    }
    default: return std::nullopt;
    }
}

LRESULT Control::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const ComPtr<Control> control = reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const auto result = control ? control->OnMessage(message, wParam, lParam) : std::nullopt;
    return result ? *result : DefWindowProcW(window, message, wParam, lParam);
}
} // namespace standin
