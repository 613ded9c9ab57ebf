#pragma once

#include "VKA_UI/browser/HTMLDialog.h"
#include "VKA_UI/pages/VKAPage.h"

// A modal dialog that is its own page, and so sees every command before CVKAPage does.
class CVKAPageDialog : public CVKAHTMLDialog, public CVKAPage
{
public:
    // Where both halves have a name, the page's holds: it lets go of the cores when the window is destroyed.
    using CVKAPage::GetCore;
    using CVKAPage::GetMainCore;
    using CVKAPage::SetCommandSink;

protected:
    CVKAPageDialog(WVKACoreMap* coreMap, WVKACoreBase* core, IMessageData* messageData, UINT templateId,
                   HMODULE resourceModule, HWND parent);

    // Makes a workflow asset, with this query, the page to open. Without the asset there is none, and DoModal fails.
    void SetAssetURL(const wchar_t* name, const CString& query);

    // Asks the host. A command that the host takes has succeeded.
    bool IsTakenByHost(const VkaCommand& command);

    // Ends the dialog, with a result for the page and one for DoModal.
    void Finish(int pageResult, int modalResult);
};
