#pragma once

#include "VKA_UI/windows/WDIMsgUXDlg.h"

class CVKAOptInOutPage;

// Lets the user choose whether the product shows messages, whether it updates itself, and how often the update helper
// looks for updates.
//
// Its page has a form "options" with the check boxes of kOptInBoxes, which the dialog sets. While the update helper is
// installed, the page's address has the present frequency as kZptFrequencyParameter.
class COptInOutDlg final : public WDIMsgUXDlg
{
public:
    COptInOutDlg(WVKACoreMap* coreMap, UINT templateId, HWND parent, IPrivateMessagingSystem* messagingSystem,
                 HMODULE resourceModule);

private:
    bool OnInitDialog() override;
    void OnDocumentComplete(IWebBrowser2* frame, const CString& url) override;

    // Whether the option's box is to be ticked. There is no answer without an engine. The page learns of a box that
    // shows a refusal only because the policy could not be read.
    std::optional<bool> GetOptionState(const wchar_t* option);

    CVKAOptInOutPage* m_page;
};
