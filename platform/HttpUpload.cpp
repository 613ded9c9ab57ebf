/*
 * Passes the pieces of a request's body from the caller to a writer thread through a short queue.
 * The writer removes a piece only after the channel has written it, so an empty queue means that
 * nothing is outstanding. Its failure is stored in the queue and thrown to the caller at the next
 * wait. The writer's function shares ownership of queue and channel, so both outlast an HttpUpload
 * that is destroyed while a write is still blocked.
 */
#include "platform/HttpUpload.h"

#include <deque>

namespace
{
constexpr size_t kMaxUnwrittenPieces = 4;
// A stop request does not signal the condition variable, so a waiting caller wakes this often to
// look for one.
constexpr DWORD kLookForStopMs = 20;
} // namespace

// Windows' own lock and condition variable: they pass a piece on without a kernel object, many times a millisecond.
class HttpUpload::Queue
{
public:
    explicit Queue(DWORD patienceMs) : m_patienceMs(patienceMs) {}

    void Push(std::string piece)
    {
        const auto lock = Lock();
        m_pieces.push_back(std::move(piece));
        WakeAllConditionVariable(&m_changed);
    }

    void Close() noexcept
    {
        const auto lock = Lock();
        m_closed = true;
        WakeAllConditionVariable(&m_changed);
    }

    // Write waits for fewer than four pieces, Flush for fewer than one, which means none. An
    // earlier failure is thrown even when there is room.
    void WaitUntilFewerThan(size_t count)
    {
        const auto lock = Lock();
        ULONGLONG deadline = GetTickCount64() + m_patienceMs;
        for (;;)
        {
            ThrowIfStopRequested();
            if (m_error != ERROR_SUCCESS)
                throw HttpError(m_error);
            const size_t unwritten = m_pieces.size();
            if (unwritten < count)
                return;
            if (GetTickCount64() > deadline)
                throw HttpError(ERROR_INTERNET_TIMEOUT);

            // The lock is released during the sleep and held again afterwards. Waking proves
            // nothing, so the loop checks everything anew.
            SleepConditionVariableSRW(&m_changed, &m_lock, kLookForStopMs, 0);
            // Only a piece that has left the queue renews the patience; a mere wake-up does not.
            if (m_pieces.size() < unwritten)
                deadline = GetTickCount64() + m_patienceMs;
        }
    }

    // The writer's whole life. A piece keeps its place in the queue until it has been written.
    void WriteAllTo(HttpChannel& channel)
    try
    {
        while (std::optional<std::string> piece = TakeFront())
        {
            channel.Write(std::move(*piece));
            // Taken only after the write, so that the caller can look at the queue while the
            // channel blocks.
            const auto lock = Lock();
            m_pieces.pop_front();
            WakeAllConditionVariable(&m_changed);
        }
    }
    catch (const HttpError& error)
    {
        const auto lock = Lock();
        m_error = error.Code();
        WakeAllConditionVariable(&m_changed);
    }

private:
    // The lock is held for as long as the returned object lives; its destructor releases it.
    Unique<SRWLOCK*, ReleaseSRWLockExclusive> Lock() noexcept
    {
        AcquireSRWLockExclusive(&m_lock);
        return Unique<SRWLOCK*, ReleaseSRWLockExclusive>(&m_lock);
    }

    std::optional<std::string> TakeFront()
    {
        const auto lock = Lock();
        while (m_pieces.empty() && !m_closed)
            SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
        // Closing wins over pieces that are still queued: an abandoned upload drops them.
        // EndUpload loses nothing, as it flushes first.
        if (m_closed)
            return std::nullopt;
        // This empties the string but leaves its element in the queue, where it still counts as
        // unwritten.
        return std::move(m_pieces.front());
    }

    const DWORD m_patienceMs;
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_changed = CONDITION_VARIABLE_INIT;
    std::deque<std::string> m_pieces;
    DWORD m_error = ERROR_SUCCESS;
    bool m_closed = false;
};

HttpUpload::HttpUpload(const std::shared_ptr<HttpChannel>& channel)
    : m_queue(std::make_shared<Queue>(channel->PatienceMs()))
{
    if (!m_writer.Start([queue = m_queue, channel] { queue->WriteAllTo(*channel); }))
        throw HttpError(ERROR_NOT_ENOUGH_MEMORY);
}

// Wakes a writer that waits for a piece, so that its loop can end.
HttpUpload::~HttpUpload() { m_queue->Close(); }

void HttpUpload::Write(std::string_view piece)
{
    m_queue->WaitUntilFewerThan(kMaxUnwrittenPieces);
    m_queue->Push(std::string(piece));
}

void HttpUpload::Flush() { m_queue->WaitUntilFewerThan(1); }
