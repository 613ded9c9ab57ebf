#pragma once

#include "CString.h"
#include "VKA_UI/browser/IVKAHTMLDialog.h"

class WVKACoreMap;
struct IMessageData;

// Runs a message's command for a host that shows the message itself. It stands in for the window and its script.
class CVKAMessageCommandHandler final : public IVKAHTMLDialog
{
public:
    // The detail path names the file in which "ZIR" finds its job.
    CVKAMessageCommandHandler(WVKACoreMap* coreMap, IMessageData* messageData, CString messageId, CString detailPath,
                              HWND ownerWindow) noexcept;

    // False when the URL is no command URL. The command is the host's own, and may start programs.
    bool RunCommandURL(const wchar_t* url);

    HWND GetHwnd() const override { return m_ownerWindow; }
    void CloseWindow(int /*result*/) override {}
    HRESULT CallScript(const wchar_t* function, const VARIANT* argument, VARIANT* result) override;

    // There is no page, and so no function of its own to call.
    HRESULT CallPageScript(const wchar_t*, const VARIANT*, VARIANT*) override { return S_OK; }

private:
    WVKACoreMap* m_coreMap;
    IMessageData* m_messageData;
    CString m_messageId;
    CString m_detailPath;
    HWND m_ownerWindow;
};
