#pragma once

#include "interfaces/IVKA_UIBase.h"
#include "VKA_UI/windows/VKAPageDialog.h"

// The licence agreement, in the frame of the main core's asset "eula_container", with a box for automatic updates.
// DoModal answers IDOK when the user has accepted.
class CLicenceDlg final : public CVKAPageDialog
{
public:
    CLicenceDlg(WVKACoreMap* coreMap, HMODULE resourceModule, HWND parent);

    // The asset "eula_content", when it can be read, is shown instead of the file.
    void SetParams(const CString& agreementFile, const CString& title, AutoUpdateChoice choice, bool showChoice);

    // Changes only on acceptance, and only when the user was asked.
    AutoUpdateChoice GetAutoUpdateState() const noexcept { return m_choice; }

private:
    bool OnInitDialog() override;
    void OnTitleChange(const CString& title) override;
    bool OnVKACommand(const VkaCommand& command, IWebBrowser2* frame) override;

    void ShowAgreement();
    void Accept();

    CString m_agreementFile;
    CString m_title;
    AutoUpdateChoice m_choice = AutoUpdateChoice::NotAsked;
    bool m_showChoice = true;
};
