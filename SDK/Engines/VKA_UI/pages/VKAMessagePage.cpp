/*
 * Runs the commands of message pages, adding click tracking, token replacement and notices to the
 * page's script around what CVKAPage does. A command is offered to the host first, then handled by
 * its id, and the rest goes to the base class. The archive and resource center pages pick out
 * their own commands before passing others to CVKAMessagePage. The window can be destroyed while a
 * command runs, which clears the messaging system pointer, so it is tested at each use.
 */
#include "VKA_UI/pages/VKAMessagePage.h"

#include "interfaces/IPrivateMessagingSystem.h"
#include "nvxvka/core/VKACoreBase.h"
#include "nvxvka/schedule/ScheduleRecord.h"
#include "VKA_UI/pages/PageTokens.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr wchar_t kSetRotation[] = L"setMsgRotation";
// The largest interval that a schedule record can store; SetSchedule caps the number of days at
// it.
constexpr int kLongestInterval = std::numeric_limits<decltype(ScheduleRecord::interval)>::max();
} // namespace

CVKAMessagePage::CVKAMessagePage(WVKACoreMap* coreMap, IVKAHTMLDialog* dialog, IPrivateMessagingSystem* messagingSystem,
                                 IMessageData* messageData, CString pageName) noexcept
    : CVKAPage(coreMap, dialog, messageData), m_messagingSystem(messagingSystem), m_pageName(std::move(pageName))
{
}

void CVKAMessagePage::OnWindowDestroyed() noexcept
{
    m_messagingSystem = nullptr;
    CVKAPage::OnWindowDestroyed();
}

bool CVKAMessagePage::OnVKACommand(const VkaCommand& command, IWebBrowser2* frame)
{
    // Rotation is stopped before the id is read, so that the id belongs to the message the command
    // is about.
    CallPageFunction(kSetRotation, Variant(false));
    const CString messageId = CurrentMessageId();
    // The id is empty when there is no messaging system, so nothing is tracked then.
    if (!messageId.IsEmpty() && command.CountsAsClick())
        Track(messageId, L"Click");
    if (OfferCommandWithTokens(command, messageId))
        return true;

    const bool handled = RunMessageCommand(command, frame, messageId);
    if (handled)
        CallPageFunction(L"ActionCompleted");
    CallPageFunction(kSetRotation, Variant(true));
    return handled;
}

std::optional<CString> CVKAMessagePage::AskPageForText(const wchar_t* function) const
{
    const Variant answer = CallPageFunction(function);
    // Anything but a string, such as the empty answer of a missing document, counts as no answer.
    return answer.vt == VT_BSTR ? std::optional<CString>(answer.bstrVal) : std::nullopt;
}

CString CVKAMessagePage::CurrentMessageId() const
{
    const auto id = AskPageForText(L"GetCurrentMsgID");
    // The pointer is tested after the script call, because the window may be destroyed during it.
    return id && m_messagingSystem ? *id : CString();
}

void CVKAMessagePage::Track(const CString& messageId, const wchar_t* action) const
{
    if (m_messagingSystem)
        m_messagingSystem->TrackMessageEvent(messageId, m_pageName, action);
}

bool CVKAMessagePage::OfferCommandWithTokens(VkaCommand command, const CString& messageId) const
{
    // The command is a copy, so the host sees the replaced query while the caller goes on with the
    // original one.
    command.query = WithTokensReplaced(m_messagingSystem, command.query);
    return OfferCommandToHost(command, messageId);
}

bool CVKAMessagePage::RunMessageCommand(const VkaCommand& command, IWebBrowser2* frame, const CString& messageId)
{
    switch (command.id)
    {
    case VkaCommandId::Browse:
    case VkaCommandId::FullBrowse: return FollowLink(command, frame);
    case VkaCommandId::ShowMsgDetail: return ShowMsgDetail(command, frame);
    case VkaCommandId::LaunchMsgPrivacyDialog:
        // The command counts as handled even when there is no engine to show the dialog.
        if (m_messagingSystem)
            m_messagingSystem->ShowOptInOutDialog(OwnerWindow());
        return true;
    case VkaCommandId::AddTrackingData:
        // A "msgid" in the command wins over the current message, and without an "action" nothing
        // is tracked.
        if (const auto action = command.Find(L"action"))
            Track(command.Find(L"msgid").value_or(messageId), *action);
        return false; // This is no action of the user's, so the page is not told that one has completed.
    // The qualified name is needed: a virtual call would come back to the override and recurse
    // without end.
    default: return CVKAPage::OnVKACommand(command, frame);
    }
}

bool CVKAMessagePage::FollowLink(VkaCommand command, IWebBrowser2* frame)
{
    if (const CString url = command.Text(L"url"); !url.IsEmpty())
    {
        // The address is held both as a parameter and inside the query, so both get their tokens
        // replaced.
        command.params[L"url"] = WithTokensReplaced(m_messagingSystem, url);
        command.query = WithTokensReplaced(m_messagingSystem, command.query);
    }
    return CVKAPage::OnVKACommand(command, frame);
}

// A "Browse" of the detail page, to which the other parameters apply.
bool CVKAMessagePage::ShowMsgDetail(VkaCommand command, IWebBrowser2* frame)
{
    const auto url = AskPageForText(L"GetCurrentMsgDetailURL");
    if (!url)
        return false;
    command.id = VkaCommandId::Browse;
    command.params[L"url"] = *url;
    // The other parameters stay in params, but the query is rebuilt with the address alone, so it
    // no longer repeats the original command.
    command.query = L"url=" + *url;
    return CVKAPage::OnVKACommand(command, frame);
}

bool CMsgArchivePage::OnVKACommand(const VkaCommand& command, IWebBrowser2* frame)
{
    // Failure is set beforehand, and Cancel is the one command for which this method changes it to
    // success.
    SetResult(kVkaFailure);
    if (command.id != VkaCommandId::Cancel)
        return CVKAMessagePage::OnVKACommand(command, frame);

    SetResult(kVkaSuccess);
    CloseHostDialog(IDOK);
    return true;
}

bool CResourceCenterPage::OnVKACommand(const VkaCommand& command, IWebBrowser2* /*frame*/)
{
    switch (command.id)
    {
    // The schedule is stored, yet the command is reported as not handled. It also bypasses the
    // tracking and the offer to the host in CVKAMessagePage.
    case VkaCommandId::SetSchedule: SetSchedule(command); return false;
    case VkaCommandId::CheckForUpdates:
        if (IPrivateMessagingSystem* const engine = MessagingSystem())
            engine->CheckForUpdates(OwnerWindow());
        return true;
    case VkaCommandId::StartRCMoveWindow:
        if (IVKAHTMLDialog* const dialog = HostDialog())
            dialog->StartMoveWindow();
        return true;
    default: return CVKAMessagePage::OnVKACommand(command, nullptr); // Script always runs in the main document.
    }
}

// A negative number of days stands for never.
void CResourceCenterPage::SetSchedule(const VkaCommand& command) const
{
    const std::optional<int> days = command.Number(L"numdays");
    WVKACoreBase* const core = GetCore();
    // A missing number or core leaves the present schedule as it is.
    if (!days || !core)
        return;

    // This is the rule for a negative number. For example, -1 keeps Delay with no interval set
    // here, 0 gives DaysAtStart with interval 0, and 7 gives DaysAtStart with interval 7.
    ScheduleRuleValues rule{.kind = ScheduleRule::Delay, .unit = ScheduleUnit::Days};
    if (*days >= 0)
    {
        rule.kind = ScheduleRule::DaysAtStart;
        rule.interval = std::min(*days, kLongestInterval);
    }
    core->SetResourceCenterSchedule(rule);
}
