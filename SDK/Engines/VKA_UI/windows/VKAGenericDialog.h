#pragma once

#include "VKA_UI/windows/VKAWizard.h"

// Shows one local or remote page in the container "ui/genericcontainer.htm" of the workflow folder: a wizard without a
// workflow. The container must report as the wizard's does; the page need not, and gives the window its title.
class CVKAGenericDialog final : public CVKAWizard
{
public:
    using CVKAWizard::CVKAWizard;

    // The page's address, which may hold tokens. False when the core has no workflow folder.
    bool InitGenericDialog(const CString& page);

private:
    using CVKAWizard::OnDocumentComplete;
    void OnDocumentComplete(IWebBrowser2* frame, const CString& url) override;
    bool OnVKACommand(const VkaCommand& command, IWebBrowser2* frame) override;

    CString m_contentUrl;
};
