#include "platform/HttpChannel.h"

#include "platform/WorkerThread.h"

#include <atomic>
#include <bit>

struct HttpChannel::State
{
    UniqueHandle completed{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    std::atomic<DWORD> error = ERROR_SUCCESS;
    std::atomic<ULONGLONG> lastProgress = 0;
    std::atomic<int> redirects = 0;

    std::string outgoing;
    DWORD written = 0;
    INTERNET_BUFFERSW upload{};
    char incoming[HttpSession::kPieceSize];
    INTERNET_BUFFERSA download{};

    // WinINet's share in this state and in the code of OnStatus.
    std::shared_ptr<State> self;
    UniqueModule module = ReferenceThisModule();

    void Complete(DWORD result) noexcept
    {
        error = result;
        SetEvent(completed.Get());
    }
};

namespace
{
// Every hop is progress, so without a limit a circle of redirects would never time out.
constexpr int kMaxFollowedRedirects = 20;

HINTERNET Opened(HINTERNET handle)
{
    if (!handle)
        throw HttpError(GetLastError());
    return handle;
}

template <typename Value>
void SetOption(HINTERNET handle, DWORD option, Value value) noexcept
{
    InternetSetOptionW(handle, option, &value, sizeof value);
}

// WinINet's threads may still be finishing an abandoned call when its last user is unloaded.
void PinWinINet() noexcept
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"wininet.dll", &module);
}

// A callback cannot drop the last reference to its own code, as it has yet to return through it. The thread pool can,
// and does so once the callback has had ample time to return. Without a timer the module stays loaded.
void ReleaseModuleSoon(HMODULE module) noexcept
{
    constexpr LONGLONG kTicksPerSecond = 10'000'000;
    const PTP_TIMER_CALLBACK release = [](PTP_CALLBACK_INSTANCE instance, void* context, PTP_TIMER timer) {
        CloseThreadpoolTimer(timer);
        FreeLibraryWhenCallbackReturns(instance, static_cast<HMODULE>(context));
    };
    if (const PTP_TIMER timer = CreateThreadpoolTimer(release, module, nullptr))
    {
        auto inOneSecond = std::bit_cast<FILETIME>(-kTicksPerSecond);
        SetThreadpoolTimer(timer, &inOneSecond, 0, 0);
    }
}
} // namespace

void ThrowIfStopRequested()
{
    if (ThisWorker::StopRequested())
        throw HttpError(ERROR_INTERNET_OPERATION_CANCELLED);
}

HttpChannel::HttpChannel(const HttpUrl& url, const HttpSession::Options& options)
    : m_patienceMs(options.patienceMs), m_state(std::make_shared<State>())
{
    ThrowIfStopRequested();
    if (!m_state->completed)
        throw HttpError(ERROR_NOT_ENOUGH_MEMORY);
    PinWinINet();

    m_handles->session.Reset(
        Opened(InternetOpenW(options.agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC)));
    for (DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        SetOption(m_handles->session.Get(), option, m_patienceMs);

    const DWORD flags = options.flags | (url.secure ? INTERNET_FLAG_SECURE : 0);
    m_handles->connection.Reset(Opened(InternetConnectW(m_handles->session.Get(), url.host.c_str(), url.port, nullptr,
                                                        nullptr, INTERNET_SERVICE_HTTP, flags, 0)));

    // Only the request keeps the callback that it inherits, so that its closing is the last we ever hear.
    if (InternetSetStatusCallbackW(m_handles->connection.Get(), OnStatus) == INTERNET_INVALID_STATUS_CALLBACK)
        throw HttpError(GetLastError());
    const ScopeExit silence([this] { InternetSetStatusCallbackW(m_handles->connection.Get(), nullptr); });
    m_handles->request.Reset(
        Opened(HttpOpenRequestW(m_handles->connection.Get(), options.verb, url.target.c_str(), nullptr, nullptr,
                                nullptr, flags, reinterpret_cast<DWORD_PTR>(m_state.get()))));
    m_state->self = m_state;
}

// Closing a request first drains what is left of its answer, under Wine for as long as the server keeps up. That is
// left to a thread of its own.
HttpChannel::~HttpChannel()
{
    if (m_readToEnd)
        return;
    try
    {
        WorkerThread().Start([handles = std::move(m_handles)] {});
    }
    catch (const std::bad_alloc&)
    {
        // The handles have been closed here after all.
    }
}

void CALLBACK HttpChannel::OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD) noexcept
{
    State* state = reinterpret_cast<State*>(context);
    state->lastProgress = GetTickCount64();
    if (status == INTERNET_STATUS_REQUEST_COMPLETE)
    {
        const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(information);
        const DWORD failure = result->dwError ? result->dwError : ERROR_INTERNET_INTERNAL_ERROR;
        state->Complete(result->dwResult ? ERROR_SUCCESS : failure);
    }
    else if (status == INTERNET_STATUS_REDIRECT && ++state->redirects > kMaxFollowedRedirects)
        state->Complete(ERROR_HTTP_REDIRECT_FAILED);
    else if (status == INTERNET_STATUS_HANDLE_CLOSING)
    {
        const HMODULE module = state->module.Detach();
        std::exchange(state->self, nullptr).reset();
        ReleaseModuleSoon(module);
    }
}

bool HttpChannel::Await(BOOL result)
{
    if (result)
        return true;
    if (const DWORD error = GetLastError(); error != ERROR_IO_PENDING)
        throw HttpError(error);

    // One call may resolve, connect, send and receive: the patience starts anew with each stage that WinINet reports.
    m_state->lastProgress = GetTickCount64();
    for (ULONGLONG idle = 0;;)
    {
        const auto outcome = ThisWorker::WaitFor(m_state->completed.Get(), static_cast<DWORD>(m_patienceMs - idle));
        ThrowIfStopRequested();
        if (outcome == ThisWorker::WaitResult::Signaled)
            break;
        const ULONGLONG lastProgress = m_state->lastProgress;
        idle = GetTickCount64() - lastProgress;
        if (idle >= m_patienceMs)
            throw HttpError(ERROR_INTERNET_TIMEOUT);
    }
    if (m_state->error != ERROR_SUCCESS)
        throw HttpError(m_state->error);
    return false;
}

void HttpChannel::Send(std::string body)
{
    std::string& bytes = m_state->outgoing = std::move(body);
    Await(HttpSendRequestW(Request(), nullptr, 0, bytes.empty() ? nullptr : bytes.data(),
                           static_cast<DWORD>(bytes.size())));
}

void HttpChannel::BeginUpload(DWORD length)
{
    m_state->upload.dwStructSize = sizeof m_state->upload;
    m_state->upload.dwBufferTotal = length;
    Await(HttpSendRequestExW(Request(), &m_state->upload, nullptr, HSR_INITIATE,
                             reinterpret_cast<DWORD_PTR>(m_state.get())));
}

void HttpChannel::Write(std::string piece)
{
    m_state->outgoing = std::move(piece);
    for (std::string_view rest = m_state->outgoing; !rest.empty(); rest.remove_prefix(m_state->written))
    {
        ThrowIfStopRequested();
        if (!Await(InternetWriteFile(Request(), rest.data(), static_cast<DWORD>(rest.size()), &m_state->written)))
            return; // a pending write completes only when all of it is written
        if (m_state->written == 0)
            throw HttpError(ERROR_INTERNET_CONNECTION_ABORTED);
    }
}

void HttpChannel::EndUpload()
{
    Await(HttpEndRequestW(Request(), nullptr, 0, reinterpret_cast<DWORD_PTR>(m_state.get())));
}

// IRF_NO_WAIT hands over whatever has arrived, so a slow server counts as progress. Such a read that is pending
// delivers nothing: its completion only says that it is worth asking again.
std::string_view HttpChannel::Read()
{
    INTERNET_BUFFERSA& buffers = m_state->download;
    do
    {
        ThrowIfStopRequested();
        buffers.dwStructSize = sizeof buffers;
        buffers.lpvBuffer = m_state->incoming;
        buffers.dwBufferLength = sizeof m_state->incoming;
    } while (!Await(InternetReadFileExA(Request(), &buffers, IRF_NO_WAIT, reinterpret_cast<DWORD_PTR>(m_state.get()))));
    m_readToEnd = buffers.dwBufferLength == 0;
    return {m_state->incoming, buffers.dwBufferLength};
}
