// The inside of HttpSession: the writing of a request's body.
#pragma once

#include "platform/HttpChannel.h"
#include "platform/WorkerThread.h"

// InternetWriteFile may block even in an asynchronous session, and under Wine always does when the server stops
// reading. So a thread of its own makes the calls, at most a few pieces behind, and the caller stays free to give up.
class HttpUpload
{
public:
    explicit HttpUpload(const std::shared_ptr<HttpChannel>& channel);
    ~HttpUpload();

    // Both throw HttpError, also for the failure of an earlier piece.
    void Write(std::string_view piece);
    void Flush();

private:
    class Queue;

    std::shared_ptr<Queue> m_queue;
    WorkerThread m_writer;
};
