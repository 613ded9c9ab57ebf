// The UI object's dialogs. Each lives on the stack of the operation that shows it.
#include "VKA_UI/windows/VKAMFCUI.h"

#include "IVKACommandSink.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/core/VKACoreMap.h"
#include "VKA_UI/windows/LicenceDlg.h"
#include "VKA_UI/windows/VKAGenericDialog.h"
#include "VKA_UI/windows/VKAMessageBox.h"

#include <shlwapi.h>

namespace
{
int Run(CVKAWizard& wizard, IVKACommandSink* sink, INT_PTR& modalResult)
{
    wizard.SetCommandSink(sink);
    modalResult = wizard.DoModal();

    // A window that was broken off has not succeeded, whatever its last command did.
    return modalResult == Dialog::kFailed ? kVkaFailure : wizard.GetPageResult();
}

// What is not a URL names a page of the workflow folder. There is no result when the core has no such folder.
std::optional<WStringEx> PageAddress(const wchar_t* page, WVKACoreBase& core)
{
    if (PathIsURLW(page))
        return page;
    IWorkflowProvider* const provider = core.GetMessageWorkflow();
    return provider ? std::optional(JoinPath(provider->GetBasePath(), page)) : std::nullopt;
}
} // namespace

bool WVKAMFCUI::ShowLicenceDlg(const wchar_t* agreementFile, AutoUpdateChoice& choice, HWND parent, bool showChoice)
{
    if (!m_resources)
        return false;

    CLicenceDlg dialog(m_engine, m_resources.Get(), parent);
    dialog.SetParams(agreementFile, GetProductTitle(), choice, showChoice);
    const bool accepted = dialog.DoModal() == IDOK;
    choice = dialog.GetAutoUpdateState();
    return accepted;
}

int WVKAMFCUI::ShowWizard(WizardKind kind, INT_PTR& modalResult, WVKACoreBase* core, HWND parent,
                          const WizardStart& start)
{
    Log(LogLevel::Detail, L" WVKAMFCUI::ShowWizard - started");
    m_wizardKind = kind;

    int result = kVkaNotShown;
    if (m_resources)
    {
        if (!GetMainCore())
        {
            Log(LogLevel::Detail, L" WVKAMFCUI::ShowWizard - ended with syserror");
            return kVkaSystemError;
        }
        Log(LogLevel::Detail, L" construct CVKAWizard with hWnd = %d", HandleToLong(parent));
        CVKAWizard wizard(m_engine, core, m_messageData, m_resources.Get(), parent);
        wizard.SetDeferInitialized(start.hidden);
        if (wizard.InitWizard(kind, start.stepIndex, start.stepName))
            result = Run(wizard, m_sink, modalResult);
    }
    Log(LogLevel::Detail, L"WVKAMFCUI::ShowWizard - ended with return value = %d", result);
    return result;
}

int WVKAMFCUI::ShowVKADialog(const wchar_t* page, INT_PTR& modalResult, WVKACoreBase* core, HWND parent)
{
    Log(LogLevel::Detail, L" WVKAMFCUI::ShowVKADialog - started");
    const std::optional<WStringEx> address = core ? PageAddress(OrEmpty(page), *core) : std::nullopt;
    if (!address)
    {
        Log(LogLevel::Detail, L" WVKAMFCUI::ShowVKADialog - ended with syserror");
        return kVkaSystemError;
    }

    int result = kVkaNotShown;
    if (m_resources)
    {
        Log(LogLevel::Detail, L" construct ShowVKADialog with hWnd = %d", HandleToLong(parent));
        CVKAGenericDialog dialog(m_engine, core, m_messageData, m_resources.Get(), parent);
        if (dialog.InitGenericDialog(*address))
            result = Run(dialog, m_sink, modalResult);
    }
    Log(LogLevel::Detail, L"WVKAMFCUI::ShowVKADialog - ended with return value = %d", result);
    return result;
}

int WVKAMFCUI::ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type)
{
    int result = IDABORT;
    IVKACommandSink* const sink = m_sink;
    if (!sink || !sink->ShowMessageBox(parent, OrEmpty(text), OrEmpty(caption), type, &result))
        result = static_cast<int>(CVKAMessageBox(m_engine, m_resources.Get(), parent, text, caption, type).DoModal());
    Log(LogLevel::Normal, L"%s", OrEmpty(text));
    return result;
}
