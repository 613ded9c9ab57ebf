#include "content/DamProgressRelay.h"

#include "IVKACommandSink.h"
#include "nvxvka/base/Guarded.h"

namespace
{
constexpr DWORD kPatienceMs = 3000;
constexpr DWORD kLookAgainMs = 5;
} // namespace

// No lock is held during the call, since the sink may wait for another thread. The call is counted before the sink is
// read, and Disconnect does the two the other way round: so either it sees the call, or the call sees no sink.
template <typename Call>
eVKA_FUNCTIONS_RETURN DamProgressRelay::Tell(Call call) noexcept
{
    ++m_callsUnderWay;
    IVKACommandSink* const sink = m_sink;
    const int answer = sink ? Guarded(int{kVkaFailure}, [&] { return call(*sink); }) : kVkaSuccess;
    --m_callsUnderWay;
    return static_cast<eVKA_FUNCTIONS_RETURN>(answer);
}

eVKA_FUNCTIONS_RETURN DamProgressRelay::OnUploadProgress(int percent, long assetId) noexcept
{
    return Tell([&](IVKACommandSink& sink) { return sink.OnUploadProgress(percent, assetId); });
}

eVKA_FUNCTIONS_RETURN DamProgressRelay::OnDownloadProgress(int percent) noexcept
{
    return Tell([&](IVKACommandSink& sink) { return sink.OnDownloadProgress(percent); });
}

void DamProgressRelay::Disconnect() noexcept
{
    m_sink = nullptr;

    // A sink that moves a progress bar is waiting for this very thread, so what other threads send is delivered.
    // Posted messages and input stay in the queue.
    const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
    while (m_callsUnderWay != 0 && GetTickCount64() < deadline)
    {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kLookAgainMs, QS_SENDMESSAGE);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
