#pragma once

#include "VKA_UI/browser/HTMLDialog.h"
#include "VKA_UI/pages/JavascriptExt.h"

struct IMessageData;
struct IPrivateMessagingSystem;

// The base of the modal messaging dialogs. Their script reaches the engine as window.external, and their caption is
// the product's or the creator's, never the page's.
//
// A derived class sets a page and a size. Whoever runs the dialog keeps the engine alive until DoModal has returned.
class WDIMsgUXDlg : public CVKAHTMLDialog
{
public:
    // Without a title the caption is the product's.
    WDIMsgUXDlg(WVKACoreMap* coreMap, UINT templateId, HWND parent, IPrivateMessagingSystem* messagingSystem,
                HMODULE resourceModule, const wchar_t* title);
    ~WDIMsgUXDlg() override;

    // Tells the page what to load next.
    virtual void SetURL(const wchar_t* url);

    // Replaces the template for the creation to come. It must stay valid until then.
    void UpdateTemplate(const DLGTEMPLATE* dialogTemplate);

protected:
    // Both are null when no engine was given, and once the window is destroyed.
    IPrivateMessagingSystem* MessagingSystem() const noexcept { return m_messagingSystem; }
    IMessageData* MessageData() const;

    void OnDestroy() override;
    void OnTitleChange(const CString& title) override;

    // A page that declares no size gets the stored one.
    bool AdjustWizardSize() override;

private:
    bool IsShownAtItsSize() const noexcept;

    IPrivateMessagingSystem* m_messagingSystem;
    ComPtr<CJavascriptExt> m_script;
    CString m_title;
};
