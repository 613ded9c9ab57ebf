#pragma once

#include "VKA_UI/browser/HTMLDialog.h"
#include "VKA_UI/windows/BrowserBar.h"

struct IMessageData;

// A small modal web browser: the page, and below it a bar with Back and Forward. Its page is a plain CVKAPage, so what
// it shows may give commands, though only a local file may start a program.
class CVKAHTMLBrowser final : public CVKAHTMLDialog
{
public:
    CVKAHTMLBrowser(WVKACoreMap* coreMap, WVKACoreBase* core, IMessageData* messageData, const wchar_t* url,
                    HMODULE resourceModule, HWND parent);

    // These take the size of the page, and add room for its scroll bar and for the bar.
    void SetDialogWidth(int width) override;
    void SetDialogHeight(int height) override;

private:
    bool OnInitDialog() override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnProgressChange(long progress, long maximum) override;
    void OnCommandStateChange(long command, bool enabled) override;
    void OnSetSecureLockIcon(long level) override;

    void OnSize(UINT type, int width, int height) override;
    void OnDpiChanged(Dpi dpi, const RECT& suggested) override;
    bool AdjustWizardSize() override;

    bool OnButton(UINT id);
    bool OnToolTip(NMHDR& notification);
    void RebuildImages();
    void Layout();

    std::optional<BrowserBar> m_bar; // for as long as there is a window
    CString m_toolTip;               // lent to the tooltip control
};
