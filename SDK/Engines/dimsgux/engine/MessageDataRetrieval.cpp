// When messages are retrieved, and the thread that does it.
#include "dimsgux/engine/MessageData.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/schedule/VKAScheduleDataIter.h"

namespace NVXVKA
{
namespace
{
constexpr DWORD kThreadConnectivityWaitMs = 6000;
constexpr DWORD kOnlineWaitMs = 3000;
constexpr DWORD kFinishWaitMs = 500;
constexpr DWORD kStopWaitMs = 500;
constexpr int kScheduleTextCapacity = 4096;

bool IsRetrievalSwitchedOn(const CString& baseKey)
{
    std::optional<DWORD> value = RegReadDWord(HKEY_CURRENT_USER, baseKey, L"Retrieve");
    if (!value)
        value = RegReadDWord(HKEY_LOCAL_MACHINE, baseKey, L"Retrieve");
    return value.value_or(1) == 1;
}

// The bytes of a schedule in hexadecimal, which a policy's author may set apart with commas.
WStringEx ScheduleText(const CMsgPolicy& policy)
{
    std::vector<wchar_t> buffer(kScheduleTextCapacity);
    int length = kScheduleTextCapacity;
    if (!policy.GetOption(PolicyOption::kMessageRetrieval, buffer.data(), &length))
        return {};

    WStringEx text = buffer.data();
    text.Remove(L',');
    return text;
}

// The policy's schedule, or else the one in the registry, which starts out as once a day. They share their counters,
// but what remains of the policy's is stored apart, so that it ends with the policy.
WVKAScheduleDataIter OpenSchedule(const WStringEx& policyText, const CString& key)
{
    WVKAScheduleDataIter schedule;
    const bool fromPolicy = !policyText.IsEmpty() && schedule.LoadFromText(policyText);

    ScheduleIds ids{};
    PackFourCharFields(ids, fromPolicy ? "text" : "msg", "msg", "msg");
    if (fromPolicy)
        schedule.SetKeys(key, ids);
    else
        schedule.Open(MakeDailyRecord(), key, ids);
    return schedule;
}

bool WaitUntilOnline(CMsgUtil& client)
{
    client.WaitForConnectivityCheck(kOnlineWaitMs);
    return client.GetXMLHandler().GetFilter().IsOnline();
}

// The listener is only passed on: it may be gone, which the client knows.
void RetrievalThreadProc(CMsgUtil& client, IMessageData* listener, bool autoUpdate, std::atomic<bool>& succeeded)
{
    client.WaitForConnectivityCheck(kThreadConnectivityWaitMs);
    if (!WaitUntilOnline(client) || ThisWorker::StopRequested())
        return;

    succeeded = client.SendRequest({.autoUpdate = autoUpdate}, listener).Succeeded();
    client.StartTrackingThread();
}
} // namespace

void CMessageData::Retrieve(bool force, MessageTypeFilter filter)
{
    const WStringEx baseKey = m_client->GetBaseKeyPath();
    if (baseKey.IsEmpty() || (!force && !IsRetrievalSwitchedOn(baseKey)))
        return;

    // Whoever forces a retrieval wants to see what there is, not to have it installed.
    const CMsgPolicy policy = Policy();
    SetAutoUpdateAllowed(!force && policy.IsAutoUpdateAllowed());
    if (!force && !(policy.IsCommunicationAllowed() && m_backgroundRetrieval))
        return;

    WVKAScheduleDataIter schedule =
        OpenSchedule(force ? WStringEx() : ScheduleText(policy), m_client->GetMsgRetrieveKeyPath());
    if (force || schedule.IsDue(kDefaultStage, ScheduleMode::AtStart, true))
        StartRetrieval(WorkerThread::Priority::BelowNormal, filter);
    else if (IsOnline())
        m_client->StartTrackingThread();
}

void CMessageData::SetBackgroundRetrieval(bool on)
{
    if (m_backgroundRetrieval.exchange(on) != on && on)
        StartRetrieval(WorkerThread::Priority::Normal, std::nullopt);
}

bool CMessageData::IsOnline() { return WaitUntilOnline(*m_client); }

// A retrieval counts from the start of its thread. Before the connectivity check has ended it holds no lock yet, and
// somebody who waits for its messages would take it for finished.
bool CMessageData::IsRequestRunning()
{
    const std::lock_guard lock(m_retrievalMutex);
    return m_retrievalThread.IsRunning() || CMsgUtil::IsRequestRunning();
}

void CMessageData::SetAutoUpdateAllowed(bool allowed) noexcept
{
    m_autoUpdateAllowed = allowed;
    m_client->SetAutoUpdateAllowed(allowed);
}

// Without a filter, the last one stays.
void CMessageData::StartRetrieval(WorkerThread::Priority priority, std::optional<MessageTypeFilter> filter)
{
    const std::lock_guard lock(m_retrievalMutex);
    *m_retrievalSucceeded = false;
    if (m_shutDown || m_retrievalThread.IsRunning() || CMsgUtil::IsRequestRunning())
        return;

    if (filter)
        m_client->SetRequestKind(*filter);
    m_retrievalThread.Start(
        [client = m_client, listener = this, autoUpdate = m_autoUpdateAllowed.load(),
         succeeded = m_retrievalSucceeded] {
            Guarded([&] { RetrievalThreadProc(*client, listener, autoUpdate, *succeeded); });
        },
        priority);
}

// A request that is stopped lets go of the request lock on its way out, which no other thread could do for it.
void CMessageData::StopRetrieval() noexcept
{
    WorkerThread thread;
    {
        const std::lock_guard lock(m_retrievalMutex);
        m_shutDown = true;
        thread = std::move(m_retrievalThread);
    }
    if (CMsgUtil::IsRequestRunning())
        thread.Wait(kFinishWaitMs);
    thread.Stop(kStopWaitMs);
}
} // namespace NVXVKA
