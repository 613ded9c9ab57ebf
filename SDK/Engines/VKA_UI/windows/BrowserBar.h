#pragma once

#include "platform/Handle.h"

#include <commctrl.h>

// The controls along the bottom of the browser window: the buttons IDC_BACK and IDC_FORWARD, a progress bar, a padlock,
// a size grip, and a line above them all. The buttons begin disabled, the progress bar and the padlock hidden.
//
// The controls are the window's children and go with it. A control that could not be created is left out.
class BrowserBar
{
public:
    explicit BrowserBar(HWND window) noexcept;
    BrowserBar(const BrowserBar&) = delete;
    BrowserBar& operator=(const BrowserBar&) = delete;
    ~BrowserBar();

    bool IsComplete() const noexcept { return m_toolbar && m_sizeGrip && m_progress && m_padlock; }

    // Gives the buttons and the padlock the icons, and the size, that suit the DPI.
    void LoadImages(HMODULE module, int dpi) noexcept;

    // Places the controls in the client area, and answers what is left above them. The system draws the grip, at a DPI
    // of its own.
    RECT Layout(const RECT& client, int dpi, int gripDpi) const noexcept;

    void EnableButton(UINT id, bool enable) const noexcept;
    void ShowPadlock(bool show) const noexcept;

    // A maximum of 0 hides the progress bar.
    void ShowProgress(long progress, long maximum) const noexcept;

private:
    using ImageList = Unique<HIMAGELIST, ImageList_Destroy>;
    using Icon = Unique<HICON, DestroyIcon>;

    // The controls only borrow these.
    struct Images
    {
        ImageList normal;
        ImageList hot;
        ImageList disabled; // without them, the toolbar only takes the colour out of the normal ones
        Icon padlock;
    };

    static Icon LoadSizedIcon(HMODULE module, UINT id, int size) noexcept;
    static ImageList LoadButtonImages(HMODULE module, UINT backId, UINT forwardId, int size) noexcept;
    void SetImages(Images images) noexcept;

    HWND m_toolbar = nullptr;
    HWND m_sizeGrip = nullptr;
    HWND m_progress = nullptr;
    HWND m_padlock = nullptr;
    HWND m_separator = nullptr;
    Images m_images;
};
