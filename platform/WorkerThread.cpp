#include "platform/WorkerThread.h"

#include "platform/Com.h"

#include <atomic>

// The flag repeats the event, so that a busy loop can ask without a system call.
struct StopRequest
{
    UniqueHandle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> made = false;
};

namespace
{
thread_local const StopRequest* g_stop = nullptr;

struct Launch
{
    std::function<void()> work;
    std::shared_ptr<StopRequest> stop;
    UniqueModule module;
};

// Answers the module reference, which must outlast every destructor that runs here.
HMODULE Run(std::unique_ptr<Launch> launch) noexcept
{
    g_stop = launch->stop.get();
    {
        const ComApartment apartment;
        try
        {
            launch->work();
        }
        catch (...)
        {
            // Beyond this frame it would end the host's process.
        }
        launch->work = nullptr;
    }
    g_stop = nullptr;
    return launch->module.Detach();
}

DWORD WINAPI ThreadProc(void* argument)
{
    const HMODULE module = Run(std::unique_ptr<Launch>(static_cast<Launch*>(argument)));
    FreeLibraryAndExitThread(module, 0);
}
} // namespace

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept
{
    if (this != &other)
    {
        RequestStop();
        m_thread = std::move(other.m_thread);
        m_stop = std::move(other.m_stop);
    }
    return *this;
}

WorkerThread::~WorkerThread() { RequestStop(); }

bool WorkerThread::Start(std::function<void()> work, Priority priority) noexcept
try
{
    *this = WorkerThread();

    auto stop = std::make_shared<StopRequest>();
    auto launch = std::make_unique<Launch>(Launch{std::move(work), stop, ReferenceThisModule()});
    if (!stop->event || !launch->module)
        return false;

    // Suspended, so that the work finds this object complete and never runs at the wrong priority.
    m_thread.Reset(CreateThread(nullptr, 0, ThreadProc, launch.get(), CREATE_SUSPENDED, nullptr));
    if (!m_thread)
        return false;

    [[maybe_unused]] const Launch* ownedByThread = launch.release();
    m_stop = std::move(stop);
    SetThreadPriority(m_thread.Get(), static_cast<int>(priority));
    ResumeThread(m_thread.Get());
    return true;
}
catch (const std::bad_alloc&)
{
    return false;
}

bool WorkerThread::IsRunning() const noexcept
{
    return m_thread && WaitForSingleObject(m_thread.Get(), 0) == WAIT_TIMEOUT;
}

void WorkerThread::RequestStop() const noexcept
{
    if (!m_stop)
        return;
    m_stop->made = true;
    SetEvent(m_stop->event.Get());
}

bool WorkerThread::Wait(DWORD milliseconds) const noexcept
{
    if (!m_thread)
        return true;
    if (m_stop.get() == g_stop)
        return false;
    return ThisWorker::WaitFor(m_thread.Get(), milliseconds) == ThisWorker::WaitResult::Signaled;
}

bool WorkerThread::Stop(DWORD milliseconds) const noexcept
{
    RequestStop();
    return Wait(milliseconds);
}

void WorkerThread::Detach() noexcept
{
    m_thread.Reset();
    m_stop.reset();
}

bool ThisWorker::StopRequested() noexcept { return g_stop && g_stop->made; }

HANDLE ThisWorker::StopEvent() noexcept { return g_stop ? g_stop->event.Get() : nullptr; }

ThisWorker::WaitResult ThisWorker::WaitFor(HANDLE object, DWORD milliseconds) noexcept
{
    const HANDLE objects[] = {object, StopEvent()};
    switch (WaitForMultipleObjects(g_stop ? 2 : 1, objects, FALSE, milliseconds))
    {
    case WAIT_OBJECT_0: return WaitResult::Signaled;
    case WAIT_OBJECT_0 + 1: return WaitResult::Stopped;
    default: return WaitResult::TimedOut;
    }
}

bool ThisWorker::Pause(DWORD milliseconds) noexcept
{
    if (g_stop)
        return WaitForSingleObject(StopEvent(), milliseconds) == WAIT_TIMEOUT;
    Sleep(milliseconds);
    return true;
}

UniqueModule ReferenceThisModule() noexcept
{
    static constexpr wchar_t kInThisModule = 0;
    UniqueModule module;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, &kInThisModule, module.Put());
    return module;
}
