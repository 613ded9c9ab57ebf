// The UI object's dialogs. None of them has a window yet: each answers as it does without a resource DLL.
#include "VKA_UI/windows/VKAMFCUI.h"

#include "IVKACommandSink.h"
#include "nvxvka/base/Logger.h"

bool WVKAMFCUI::ShowLicenceDlg(const wchar_t* /*agreementFile*/, AutoUpdateChoice& /*choice*/, HWND /*parent*/,
                               bool /*showChoice*/)
{
    return false;
}

int WVKAMFCUI::ShowWizard(WizardKind kind, INT_PTR& /*modalResult*/, WVKACoreBase* /*core*/, HWND /*parent*/,
                          const WizardStart& /*start*/)
{
    m_wizardKind = kind;
    return kVkaNotShown;
}

int WVKAMFCUI::ShowVKADialog(const wchar_t* /*page*/, INT_PTR& /*modalResult*/, WVKACoreBase* core, HWND /*parent*/)
{
    return core ? kVkaNotShown : kVkaSystemError;
}

int WVKAMFCUI::VKAHtmlBrowse(const wchar_t* /*url*/, unsigned /*height*/, unsigned /*width*/, INT_PTR& /*modalResult*/,
                             WVKACoreBase* core, HWND /*parent*/)
{
    return core ? kVkaNotShown : kVkaSystemError;
}

int WVKAMFCUI::ShowBrowserWindow(const BrowserWindowRequest& /*request*/, INT_PTR& /*modalResult*/)
{
    return kVkaNotShown;
}

int WVKAMFCUI::ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type)
{
    int result = IDABORT;
    if (IVKACommandSink* const sink = m_sink)
        sink->ShowMessageBox(parent, OrEmpty(text), OrEmpty(caption), type, &result);
    Log(LogLevel::Normal, L"%s", text);
    return result;
}
