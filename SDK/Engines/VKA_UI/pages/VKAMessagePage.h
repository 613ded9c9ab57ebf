// The pages of the windows that show messages.
#pragma once

#include "VKA_UI/pages/VKAPage.h"

struct IPrivateMessagingSystem;

// A page that shows one message at a time. It stops its rotation for the length of a command, counts the clicks on a
// message's links, and tells the host which message a command belongs to.
class CVKAMessagePage : public CVKAPage
{
public:
    // The name is the source of the page's tracking events. Without the messaging system nothing is counted.
    CVKAMessagePage(WVKACoreMap* coreMap, IVKAHTMLDialog* dialog, IPrivateMessagingSystem* messagingSystem,
                    IMessageData* messageData, CString pageName) noexcept;

    // A command that the host handles leaves the rotation stopped: the host starts it again when it is done.
    bool OnVKACommand(const VkaCommand& command, IWebBrowser2* frame) override;
    void OnWindowDestroyed() noexcept override;

protected:
    IPrivateMessagingSystem* MessagingSystem() const noexcept { return m_messagingSystem; }

private:
    std::optional<CString> AskPageForText(const wchar_t* function) const;
    CString CurrentMessageId() const;
    void Track(const CString& messageId, const wchar_t* action) const;
    bool OfferCommandWithTokens(VkaCommand command, const CString& messageId) const;

    bool RunMessageCommand(const VkaCommand& command, IWebBrowser2* frame, const CString& messageId);
    bool FollowLink(VkaCommand command, IWebBrowser2* frame);
    bool ShowMsgDetail(VkaCommand command, IWebBrowser2* frame);

    IPrivateMessagingSystem* m_messagingSystem;
    CString m_pageName;
};

// The archive closes on "Cancel" without a question.
class CMsgArchivePage final : public CVKAMessagePage
{
public:
    using CVKAMessagePage::CVKAMessagePage;

    bool OnVKACommand(const VkaCommand& command, IWebBrowser2* frame) override;
};

// The resource centre's own three commands know no condition and are not offered to the host.
class CResourceCenterPage final : public CVKAMessagePage
{
public:
    using CVKAMessagePage::CVKAMessagePage;

    bool OnVKACommand(const VkaCommand& command, IWebBrowser2* frame) override;

private:
    void SetSchedule(const VkaCommand& command) const;
};
