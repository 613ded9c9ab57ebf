// Messages that show themselves: popups and bubbles.
#include "dimsgux/engine/MessagingSystem.h"
#include "dimsgux/store/MsgPolicy.h"
#include "dimsgux/store/MsgXml.h"
#include "downloads/jobs/ZirJobInfo.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/schedule/VKAScheduleDataIter.h"
#include "resources/Resource.h"
#include "VKA_UI/windows/DeclaredSize.h"
#include "VKA_UI/windows/PushMsgDlg.h"

#include <algorithm>
#include <climits>
#include <cwchar>

using NVXVKA::CVKAPerformanceLogger;

// What is needed to show a message. Unlike the message's node, it may go to another thread.
struct PushDisplayInfo
{
    PushDisplayType kind = PushDisplayType::None;
    CString id;
    CString title;
    bool offerDoNotShow = false;
    int width = 0;
    int height = 0;
    int delayMs = 0;
    int durationMs = 0;
};

namespace
{
constexpr unsigned kLaunchTrigger = 0;
constexpr unsigned kExitTrigger = 1;
constexpr unsigned kOtherTrigger = 2;

constexpr unsigned kBothKinds = 0;
constexpr unsigned kBubblesOnly = 1;
constexpr unsigned kPopupsOnly = 2;

constexpr bool kFiltered = true;
constexpr bool kCommit = true;

bool WantsPopup(unsigned mode) noexcept { return mode == kBothKinds || mode == kPopupsOnly; }

bool WantsBubble(unsigned trigger, unsigned mode) noexcept
{
    return (mode == kBothKinds || mode == kBubblesOnly) && (trigger == kLaunchTrigger || trigger == kOtherTrigger);
}

bool IsForTrigger(IXMLDOMNode* popup, unsigned trigger)
{
    const CString wanted = MsgXml::GetMessageAttribute(popup, L"pushpopupdisplaytrigger");
    Log(LogLevel::Verbose, L"PopupPushMessage: MessageTrigger:%s - API call:%d", wanted, trigger);
    return (trigger == kLaunchTrigger && EqualsNoCase(wanted, L"launch")) ||
           (trigger == kExitTrigger && EqualsNoCase(wanted, L"exit"));
}

// The number with which the attribute begins, from 0 to the greatest that the caller can use.
int Number(IXMLDOMNode* message, const wchar_t* attribute, int greatest)
{
    const long long number = std::wcstoll(MsgXml::GetMessageAttribute(message, attribute), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(number, 0, greatest));
}

int Milliseconds(IXMLDOMNode* message, const wchar_t* secondsAttribute)
{
    constexpr int kPerSecond = 1000;
    return Number(message, secondsAttribute, INT_MAX / kPerSecond) * kPerSecond;
}

PushDisplayInfo Describe(IMessageData& data, IXMLDOMNode* message, PushDisplayType kind)
{
    // A popup shows the detail page, and a bubble the body.
    const auto extent = [&](const wchar_t* name) {
        const auto ofDetail =
            kind == PushDisplayType::Popup ? DeclaredExtent(data, message, L"detail", name) : std::nullopt;
        return ofDetail ? *ofDetail : DeclaredExtent(data, message, nullptr, name).value_or(0);
    };
    return {.kind = kind,
            .id = MsgXml::GetMessageId(message),
            .title = MsgXml::GetTitle(message),
            .offerDoNotShow = !EqualsNoCase(MsgXml::GetMessageAttribute(message, L"pushdonotshowmeoption"), L"Absent"),
            .width = extent(L"width"),
            .height = extent(L"height"),
            .delayMs = Milliseconds(message, L"pushbubbledelay"),
            .durationMs = Milliseconds(message, L"duration")};
}

// The dialog holds the engine, and the engine can end the dialog at any time, also before it has opened.
void BubbleThreadProc(CPushMsgDlg& dialog, DWORD delayMs)
{
    if (FAILED(OleInitialize(nullptr)))
        return;
    const ScopeExit leaveOle([] { OleUninitialize(); });
    if (ThisWorker::Pause(delayMs))
        Guarded([&] { dialog.DoModal(); });
}
} // namespace

bool CMessagingSystem::IsPushScheduleDue(IXMLDOMNode* message, bool commit)
{
    if (!message || !MainCore())
        return false;

    const bool byDays = EqualsNoCase(MsgXml::GetMessageAttribute(message, L"pushdisplayscheduletype"), L"days");
    const RecordBuffer rule =
        MakeTimeRecord(kDefaultStage, byDays ? ScheduleRule::DaysAtStart : ScheduleRule::LaunchesAtStart,
                       Number(message, L"pushdisplayscheduleinterval", SHRT_MAX), ScheduleUnit::Launches, kNoAmount);

    WVKAScheduleDataIter schedule;
    schedule.Open(rule, GetRegistryKey() + L"\\msg\\" + MsgXml::GetMessageId(message), ScheduleIds{});
    return schedule.IsDue(kDefaultStage, ScheduleMode::AtStart, commit);
}

bool CMessagingSystem::IsAutoUpdateEnabled() const
{
    return NVXVKA::CMsgPolicy(MainCore()->GetMsgPolicyStore()).IsOptionAllowed(PolicyOption::kAutoUpdate);
}

// An update that installs itself unseen needs no announcement.
bool CMessagingSystem::IsUpdatePushAllowed(IXMLDOMNode* message) const
{
    return !IsAutoUpdateEnabled() || CZirJobInfo(MsgXml::GetMessageId(message), kDefaultZirBaseKey).IsToRunShown();
}

IXMLDOMNodePtr CMessagingSystem::SelectPopupPushMessage(IXMLDOMNodeList* popups, unsigned trigger, bool commit)
{
    for (const IXMLDOMNodePtr& message : Dom::Items(popups))
    {
        const bool allowed = MsgXml::GetType(message) != L"Update" || IsUpdatePushAllowed(message);
        if (allowed && IsForTrigger(message, trigger) && IsPushScheduleDue(message, commit))
            return message;
    }
    return nullptr;
}

IXMLDOMNodePtr CMessagingSystem::SelectBubblePushMessage(IXMLDOMNodeList* bubbles, bool commit)
{
    for (const IXMLDOMNodePtr& message : Dom::Items(bubbles))
    {
        if (IsPushScheduleDue(message, commit))
            return message;
    }
    return nullptr;
}

bool CMessagingSystem::HasPopupPushMessage(unsigned trigger)
{
    return SelectPopupPushMessage(GetPushMessages(PushDisplayType::Popup, kFiltered), trigger, !kCommit) != nullptr;
}

bool CMessagingSystem::HasBubblePushMessage()
{
    return SelectBubblePushMessage(GetPushMessages(PushDisplayType::Bubble, kFiltered), !kCommit) != nullptr;
}

bool CMessagingSystem::HasPushMessage(unsigned trigger, unsigned mode)
{
    const CVKAPerformanceLogger scope(L"MS::IsRCSd");
    return MainCore() && ((WantsPopup(mode) && HasPopupPushMessage(trigger)) ||
                          (WantsBubble(trigger, mode) && HasBubblePushMessage()));
}

int CMessagingSystem::InvokePushMessage(unsigned trigger, unsigned mode, HWND parent)
{
    const auto alive = KeepAlive();
    const CVKAPerformanceLogger scope(FormatText(L"MS::IPushMsg(%d,%d)", trigger, mode));
    const WInvalidParameterGuard guard;
    if (!MainCore())
        return kVkaFailure;

    int result = kVkaFailure;
    Guarded([&] {
        if (WantsPopup(mode))
        {
            DisplayPopupPushMessage(trigger, parent);
            result = kVkaSuccess;
        }
        if (WantsBubble(trigger, mode))
        {
            DisplayBubblePushMessage(parent);
            result = kVkaSuccess;
        }
    });
    if (result == kVkaSuccess)
        Log(LogLevel::Detail, L"InvokePushMessage OK");
    return result;
}

void CMessagingSystem::DisplayPopupPushMessage(unsigned trigger, HWND parent)
{
    const IXMLDOMNodeListPtr popups = GetPushMessages(PushDisplayType::Popup, kFiltered);
    const long count = Dom::Count(popups);
    if (count == 0)
        return;
    Log(LogLevel::Normal, L"CMessagingSystem::DisplayPopupPushMessage - number of push messages: %d", count);
    const IXMLDOMNodePtr message = SelectPopupPushMessage(popups, trigger, kCommit);
    if (!message)
        return;

    const PushDisplayInfo popup = Describe(*GetMessageData(), message, PushDisplayType::Popup);
    if (!OfferPushToHost(popup, parent) && UIObject())
        MakePushDialog(popup, parent)->DoModal();
}

void CMessagingSystem::DisplayBubblePushMessage(HWND parent)
{
    // A bubble that cannot be shown must not use up its turn: while another is under way, and when the host has
    // released the engine during the popup.
    if (m_pushThread.IsRunning() || !m_self)
        return;
    const IXMLDOMNodePtr message =
        SelectBubblePushMessage(GetPushMessages(PushDisplayType::Bubble, kFiltered), kCommit);
    if (!message)
        return;

    const PushDisplayInfo bubble = Describe(*GetMessageData(), message, PushDisplayType::Bubble);
    if (OfferPushToHost(bubble, parent) || !UIObject())
        return;

    // The host's answer may have taken a while, with calls of its own.
    if (m_pushThread.IsRunning() || !m_self)
        return;
    const auto dialog = MakePushDialog(bubble, parent);
    dialog->SetDisplayTime(bubble.durationMs);
    m_pushThread.Start([dialog, delayMs = bubble.delayMs] { BubbleThreadProc(*dialog, delayMs); });
}

bool CMessagingSystem::OfferPushToHost(const PushDisplayInfo& info, HWND parent)
{
    if (!m_sink.IsConnected())
        return false;

    const bool popup = info.kind == PushDisplayType::Popup;
    Log(LogLevel::Normal, popup ? L"before OPM-P callback" : L"before OPM-B callback");
    const bool shown = m_sink.ShowPushMessage(info.id, info.kind, info.width, info.height, info.offerDoNotShow, parent);
    if (popup)
        Log(LogLevel::Normal, L"after OPM-P callback");
    return shown;
}

std::shared_ptr<CPushMsgDlg> CMessagingSystem::MakePushDialog(const PushDisplayInfo& info, HWND parent)
{
    auto dialog = MakeDialog<CPushMsgDlg>(this, Engine(), IDD_MESSAGE_DIALOG, info.id, info.width, info.height,
                                          info.offerDoNotShow, ResourceModule(), info.kind, parent);
    dialog->SetCaption(info.title);
    return dialog;
}
