#pragma once

#include "VKA_UI/browser/HTMLDialog.h"
#include "VKA_UI/pages/JavascriptExt.h"
#include "VKA_UI/windows/MsgFilterParameter.h"

// A modeless window of messages inside a window of the host: the message centre, and its likes for other pages. It
// must be owned by a std::shared_ptr.
class CMsgCtrWnd final : public CVKAHTMLDialog
{
public:
    // The page's name is the source of its tracking events.
    CMsgCtrWnd(WVKACoreMap* coreMap, UINT templateId, HWND parent, IPrivateMessagingSystem* messagingSystem,
               const RECT& area, const wchar_t* pageName, HMODULE resourceModule);
    ~CMsgCtrWnd() override;

    // For the next SetURL. A null text is ignored.
    void SetCategory(const wchar_t* category) { m_filter.SetCategory(category); }
    void SetMsgIDList(const wchar_t* messageIds) { m_filter.SetMsgIDList(messageIds); }

    // The page that Create is to load, with the filter added.
    void SetURL(const wchar_t* url);

    // Loads another page, as it is named. A window that its page has closed comes back.
    void NavigateTo(const wchar_t* url);

    void SetMsgRotation(bool on);

private:
    void OnDestroy() override;

    // The host may release the engine, and COM with it, from inside a command that has yet to return.
    ComApartment m_apartment;

    MsgFilterParameter m_filter;
    ComPtr<CJavascriptExt> m_script;
};
