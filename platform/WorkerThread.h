// The one way in which the library runs work in the background.
#pragma once

#include "platform/Handle.h"

#include <functional>
#include <memory>

struct StopRequest;

// A thread with a single-threaded COM apartment of its own, which can be asked to stop and is never killed.
//
// A wait for it may time out, and the host may unload the library right afterwards. So the thread holds a reference to
// this module until it has ended, and the work must own whatever it touches: capture shared pointers, not "this".
// What the work captured is destroyed on the thread, inside the apartment.
//
// The const operations may be called from any thread at once; Start, Detach and assignment need the owner's lock.
class WorkerThread
{
public:
    enum class Priority
    {
        Normal = THREAD_PRIORITY_NORMAL,
        BelowNormal = THREAD_PRIORITY_BELOW_NORMAL
    };

    WorkerThread() noexcept = default;
    WorkerThread(WorkerThread&&) noexcept = default;

    // Both ask the thread that was held to stop, and do not wait for it.
    WorkerThread& operator=(WorkerThread&& other) noexcept;
    ~WorkerThread();

    // Runs the work on a new thread; false when there is none to be had. An earlier thread is asked to stop. An
    // exception that leaves the work ends the thread quietly, so work that wants it logged catches it.
    bool Start(std::function<void()> work, Priority priority = Priority::Normal) noexcept;

    // Whether a thread is held, ended or not; and whether it has yet to end.
    explicit operator bool() const noexcept { return static_cast<bool>(m_thread); }
    bool IsRunning() const noexcept;

    // Ends every HTTP request, ThisWorker::Pause and Wait on that thread, now and later. It cannot be taken back.
    void RequestStop() const noexcept;

    // Answers whether no thread is running any more. It gives up early when the caller is that thread itself, or is
    // a worker that has been asked to stop. No window messages are dispatched.
    bool Wait(DWORD milliseconds) const noexcept;

    // RequestStop, then Wait.
    bool Stop(DWORD milliseconds) const noexcept;

    // Forgets the thread and lets it run to its end.
    void Detach() noexcept;

private:
    UniqueHandle m_thread;
    std::shared_ptr<StopRequest> m_stop;
};

// The stop request of the calling thread, for code at any depth. A thread that is no worker is never asked to stop.
namespace ThisWorker
{
bool StopRequested() noexcept;

// A manual-reset event to wait on beside other things, such as window messages; null on a thread that is no worker.
HANDLE StopEvent() noexcept;

enum class WaitResult
{
    Signaled,
    Stopped,
    TimedOut
};

// Waits for an object. When it is signalled and a stop is requested too, the object wins.
WaitResult WaitFor(HANDLE object, DWORD milliseconds) noexcept;

// Sleeps; false when a stop request cut it short.
bool Pause(DWORD milliseconds) noexcept;
} // namespace ThisWorker

// A reference to the module that holds this code.
UniqueModule ReferenceThisModule() noexcept;
