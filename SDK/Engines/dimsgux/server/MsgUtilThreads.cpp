// The connectivity check and the tracking thread, and how the client ends.
#include "dimsgux/server/MsgUtil.h"

#include "Addresses.h"
#include "dimsgux/store/MsgPolicy.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/net/Connectivity.h"

namespace
{
constexpr DWORD kTrackingIntervalMs = 10'000;
constexpr DWORD kStopBoundMs = 3000;

// The end of that bound, kept for cancelling a last report that has not come back.
constexpr DWORD kCancellationMs = 200;

UniqueHandle CreateExitEvent()
{
    const CString name = FormatText(L"Local\\TrackThreadExit%d", GetCurrentProcessId());
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, name));

    // The name belongs to another engine of this process, whose end must not be the end of this one's tracking.
    if (!event || GetLastError() == ERROR_ALREADY_EXISTS)
        event.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return event;
}

// Waits out one interval, or until a window message comes. False when the event was set, or cannot be waited for.
bool AwaitNextTurn(HANDLE exitEvent)
{
    const DWORD wait = MsgWaitForMultipleObjects(1, &exitEvent, FALSE, kTrackingIntervalMs, QS_ALLINPUT);
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);)
        DispatchMessageW(&message);
    return wait != WAIT_OBJECT_0 && wait != WAIT_FAILED;
}
} // namespace

namespace NVXVKA
{
CMsgUtil::CMsgUtil() : m_trackingExit(CreateExitEvent()) {}

void CMsgUtil::Initialize(const CString& baseKey)
{
    const CVKAPerformanceLogger timer(L"MS::CP:MD:CPC:MU:VIC");
    if (EqualsNoCase(RegReadValue64(HKEY_LOCAL_MACHINE, baseKey, L"Communication"), L"disabled"))
        m_checkDone = true;
    if (m_checkDone || m_connectivityThread)
        return;

    const WStringEx url = baseKey.IsEmpty() ? WStringEx(Addresses::kWebSite) : GetMessageServerURL(baseKey);
    if (!m_connectivityThread.Start([self = shared_from_this(), url] { self->CheckConnectivity(url); }))
        m_checkDone = true;
}

void CMsgUtil::CheckConnectivity(const CString& url)
{
    Guarded([&] {
        const CVKAPerformanceLogger timer(L"MU::CKIT");
        if (!IsInternetConnected(url))
            return;
        m_online = true;
        m_handler.SetOnline(true);
    });
    m_checkDone = true;
}

void CMsgUtil::WaitForConnectivityCheck(DWORD milliseconds) const
{
    const CVKAPerformanceLogger timer(L"MU::USI:BSI:CICT");
    m_connectivityThread.Wait(milliseconds);
}

void CMsgUtil::StartTrackingThread()
{
    const std::lock_guard lock(m_mutex);
    if (!m_trackingThread && !m_trackingStopped)
        m_trackingThread.Start([self = shared_from_this()] { self->RunTracking(); });
}

void CMsgUtil::RunTracking()
{
    do
        SendPendingTracking();
    while (AwaitNextTurn(m_trackingExit.Get()));
    SendPendingTracking();
}

bool CMsgUtil::IsCommunicationAllowed() const noexcept
{
    return Guarded(false, [&] {
        return MainCore() && CMsgPolicy(MainCore()->GetMsgPolicyStore()).IsOptionAllowed(PolicyOption::kCommunication);
    });
}

void CMsgUtil::SendPendingTracking()
{
    // The user may have opted out since the thread started, or have started it with a check for updates.
    if (!m_trackingPending || !IsCommunicationAllowed())
        return;

    // Cleared first, so that an event recorded during the request is not forgotten.
    constexpr bool kTrackingOnly = true;
    m_trackingPending = false;
    if (!SendRequest({}, nullptr, kTrackingOnly).Succeeded())
        m_trackingPending = true;
}

void CMsgUtil::StopTrackingThread() noexcept
{
    std::unique_lock lock(m_mutex);
    m_trackingStopped = true;
    const WorkerThread thread = std::move(m_trackingThread);
    lock.unlock();

    if (!thread)
        return;
    SetEvent(m_trackingExit.Get());
    if (!thread.Wait(kStopBoundMs - kCancellationMs))
        thread.Stop(kCancellationMs);
}

void CMsgUtil::Shutdown() noexcept
{
    {
        const std::lock_guard lock(m_listenerMutex);
        m_shutDown = true;
    }

    // Nobody is left to use the check's result, and a last report would only wait for it.
    m_connectivityThread.RequestStop();
    StopTrackingThread();
    m_connectivityThread.Wait(kStopBoundMs);
}

void CMsgUtil::Notify(IMessageData* listener)
{
    const std::lock_guard lock(m_listenerMutex);
    if (listener && !m_shutDown)
        listener->LoadMessageList();
}
} // namespace NVXVKA
