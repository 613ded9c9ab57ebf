#pragma once

#include "VKA_UI/windows/VKAPageDialog.h"

// Windows' message box as a page, the main core's asset "messagebox". It has the buttons Yes and No for MB_YESNO, and
// OK for every other type. DoModal answers IDOK, IDYES or IDNO; the close box is IDNO, and Escape IDCANCEL.
class CVKAMessageBox final : public CVKAPageDialog
{
public:
    // The text is plain text, in which a line feed begins a new line.
    CVKAMessageBox(WVKACoreMap* coreMap, HMODULE resourceModule, HWND parent, CString text, CString caption, UINT type);

private:
    bool OnInitDialog() override;
    void OnTitleChange(const CString& title) override;
    bool OnVKACommand(const VkaCommand& command, IWebBrowser2* frame) override;

    CString m_caption;
    CString m_text;
    UINT m_type;
};
