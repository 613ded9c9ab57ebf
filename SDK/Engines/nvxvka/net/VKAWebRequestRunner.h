#pragma once

#include "nvxvka/net/CommunicationDump.h"
#include "nvxvka/net/VKAWebRequest.h"
#include "platform/WorkerThread.h"

// Runs a chain of requests, one chain at a time, on the calling thread or on a worker. The handlers run where the chain
// does. A worker keeps its chain alive and never touches the runner, so the runner may go at any time; the handlers
// must likewise own what they touch.
class CVKAWebRequestRunner
{
public:
    // A POST without a progress handler sends the body text in place of its parts, and accepts a compressed answer,
    // unless that text is empty. The settings key is where the communication dumps are switched on.
    CVKAWebRequestRunner(std::unique_ptr<CVKAWebRequest> chain, CString bodyText, const wchar_t* settingsKey);

    // Never waits. A worker that still runs is asked to stop, unless the runner is asynchronous.
    ~CVKAWebRequestRunner();

    void SetRequest(std::unique_ptr<CVKAWebRequest> chain);

    // An asynchronous runner gives its chain away to the worker, which destroys it, response files included, when it
    // has run. The runner is then needed only to wait for the worker or to stop it.
    void SetAsync(bool async) noexcept { m_async = async; }
    bool IsAsync() const noexcept { return m_async; }

    // The first result that is not success: kVkaInvalidArgument for a request without name or URL, kVkaFailure for one
    // without a file for its answer, kVkaOffline, the transport's, or a response handler's. Every request is checked
    // for name, URL and file before the first is sent, so a chain with one that lacks them sends nothing. No chain,
    // and an exception, are kVkaFailure.
    eVKA_FUNCTIONS_RETURN Execute();

    // Succeeds as soon as the worker runs; the chain's result reaches only its handlers.
    eVKA_FUNCTIONS_RETURN StartThread();

    // Waits for as long as the chain takes. False only when WorkerThread::Wait gives up early. Execute and StartThread
    // begin with this.
    bool WaitForThread() const noexcept { return m_worker.Wait(INFINITE); }

    bool IsRunning() const noexcept { return m_worker.IsRunning(); }

    // Fails the request in flight and those after it, and answers whether the worker ended in time.
    bool StopThread(DWORD milliseconds) const noexcept { return m_worker.Stop(milliseconds); }

private:
    std::shared_ptr<CVKAWebRequest> m_chain;
    CString m_bodyText;
    CommunicationDump m_dump;
    bool m_async = false;
    WorkerThread m_worker;
};
