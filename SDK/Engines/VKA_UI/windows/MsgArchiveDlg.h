#pragma once

#include "VKA_UI/windows/MsgFilterParameter.h"
#include "VKA_UI/windows/WDIMsgUXDlg.h"

// The modal list of messages. It finds its page itself, and has room for two message bodies side by side.
class CMsgArchiveDlg final : public WDIMsgUXDlg
{
public:
    // The ids and the title may be null.
    CMsgArchiveDlg(WVKACoreMap* coreMap, UINT templateId, HWND parent, IPrivateMessagingSystem* messagingSystem,
                   HMODULE resourceModule, const wchar_t* messageIds, const wchar_t* title);

    // The archive window shows the same page.
    static CString LocatePage(WVKACoreBase* core);

    // For the next SetURL. A null text is ignored.
    void SetCategory(const wchar_t* category) { m_filter.SetCategory(category); }
    void SetMsgIDList(const wchar_t* messageIds) { m_filter.SetMsgIDList(messageIds); }

    // The first adds the filter. The second loads the page as it is named.
    void SetURL(const wchar_t* url) override;
    void NavigateTo(const wchar_t* url);

private:
    bool OnInitDialog() override;
    SIZE FindBodySize() const;

    MsgFilterParameter m_filter;
};
