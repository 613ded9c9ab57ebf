#include "VKA_UI/windows/VKAGenericDialog.h"

#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/core/VKACoreBase.h"
#include "VKA_UI/browser/Html.h"
#include "VKA_UI/pages/PageTokens.h"

bool CVKAGenericDialog::InitGenericDialog(const CString& page)
{
    WVKACoreBase* const core = GetCore();
    IWorkflowProvider* const provider = core ? core->GetMessageWorkflow() : nullptr;
    if (!provider)
    {
        Log(LogLevel::Detail, L" WVKAMFCUI::ShowVKADialog - ended with syserror");
        return false;
    }
    const WStringEx folder = provider->GetBasePath();
    if (folder.IsEmpty())
    {
        Log(LogLevel::Normal, L"Error, could not find container");
        return false;
    }

    ReadTimeout();
    SetFrameNavigated();
    SetURL(JoinPath(folder, L"ui", L"genericcontainer.htm"));
    m_contentUrl = WithTokensReplaced(core, page);
    return true;
}

void CVKAGenericDialog::OnDocumentComplete(IWebBrowser2* frame, const CString& url)
{
    CVKAWizard::OnDocumentComplete(frame, url);
    if (const CString title = Html::Title(FrameDocument()); !title.IsEmpty())
        SetWindowTextW(Handle(), title);
}

bool CVKAGenericDialog::OnVKACommand(const VkaCommand& command, IWebBrowser2* frame)
{
    switch (command.id)
    {
    case VkaCommandId::ContainerLoaded:
        SetFrameElementSrc(m_contentUrl);
        StopWaiting();
        return true;
    case VkaCommandId::FrameDataLoaded: return true;
    default: return CVKAWizard::OnVKACommand(command, frame);
    }
}
