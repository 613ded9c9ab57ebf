// The windows that a core shows for its product.
#include "nvxvka/core/VKACoreBase.h"

#include "dimsgux/store/MsgPolicy.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"

#include <shlwapi.h>

namespace
{
constexpr wchar_t kShowAgreement[] = L"ShowEULA";

bool IsAgreementSettled(const WStringEx& key)
{
    return RegReadDWord64(HKEY_LOCAL_MACHINE, key, kShowAgreement) == 0U ||
           RegReadDWord(HKEY_CURRENT_USER, key, kShowAgreement) == 0U;
}

WStringEx AgreementFile(const WStringEx& key, const WStringEx& languageFolder)
{
    WStringEx file = RegReadValue(HKEY_LOCAL_MACHINE, key, L"EULA");
    if (file.IsEmpty())
        file = L"License.txt";
    return PathIsRelativeW(file) ? JoinPath(languageFolder, file) : file;
}

AutoUpdateChoice ChoiceOf(const CString& option)
{
    if (EqualsNoCase(option, PolicyValue::kDisable))
        return AutoUpdateChoice::NotAsked;
    return EqualsNoCase(option, PolicyValue::kOptOut) ? AutoUpdateChoice::OptOut : AutoUpdateChoice::OptIn;
}

// A window that never ran leaves its modal result alone, and so counts as cancelled like one that the user closed.
template <typename Show>
int RunWindow(IVKA_UIBase* ui, INT_PTR& modalResult, Show show)
{
    modalResult = IDCANCEL;
    const int result = ui ? show(*ui) : kVkaNotShown;
    return modalResult == IDCANCEL ? kVkaCancelled : result;
}
} // namespace

int WVKACoreBase::ShowLicenseAgreement(const wchar_t* /*key*/, HWND parent)
{
    const NVXVKA::CVKAPerformanceLogger timer(L"ATE");

    // The products of a suite may share one agreement.
    WStringEx key = Setting(HKEY_LOCAL_MACHINE, L"EULARegistry");
    if (key.IsEmpty())
        key = m_strRegPathName;
    if (!m_ui || IsAgreementSettled(key))
        return kVkaSuccess;

    AutoUpdateChoice choice = ChoiceOf(m_policy.GetValue(PolicyOption::kAutoUpdate));
    const bool showChoice =
        choice != AutoUpdateChoice::NotAsked && !EqualsNoCase(m_policy.GetValue(L"auto_update_checkbox"), L"hidden");
    if (!m_ui->ShowLicenceDlg(AgreementFile(key, m_languageFolder), choice, parent, showChoice))
        return kVkaCancelled;

    SetUserNumber(key, kShowAgreement, 0);
    if (showChoice && choice != AutoUpdateChoice::NotAsked)
        SetMessagePolicyOption(PolicyOption::kAutoUpdate,
                               choice == AutoUpdateChoice::OptOut ? PolicyValue::kOptOut : PolicyValue::kOptIn, false);
    return kVkaSuccess;
}

int WVKACoreBase::ShowWizard(WizardKind kind, const wchar_t* /*key*/, HWND parent)
{
    INT_PTR modalResult = 0;
    return RunWindow(m_ui, modalResult,
                     [&](IVKA_UIBase& ui) { return ui.ShowWizard(kind, modalResult, this, parent, {}); });
}

int WVKACoreBase::VKAHtmlBrowse(const wchar_t* /*key*/, const wchar_t* url, unsigned height, unsigned width,
                                HWND parent)
{
    INT_PTR modalResult = 0;
    return RunWindow(m_ui, modalResult, [&](IVKA_UIBase& ui) {
        return ui.VKAHtmlBrowse(OrEmpty(url), height, width, modalResult, this, parent);
    });
}

int WVKACoreBase::ShowVKADialog(const wchar_t* /*key*/, const wchar_t* page, INT_PTR* modalResult, HWND parent)
{
    INT_PTR unwanted = 0;
    INT_PTR& result = modalResult ? *modalResult : unwanted;
    return RunWindow(m_ui, result,
                     [&](IVKA_UIBase& ui) { return ui.ShowVKADialog(OrEmpty(page), result, this, parent); });
}
