#include "VKA_UI/windows/BrowserBar.h"

#include "platform/Window.h"
#include "resources/Resource.h"

#include <algorithm>

namespace
{
// Pixels at 96 DPI.
constexpr int kBarHeight = 27;
constexpr int kBelowSeparator = 26;
constexpr int kButtonSize = 24;
constexpr int kToolbarIndent = 2;
constexpr int kGripSize = 16;
constexpr int kProgressIndent = 10;
constexpr int kProgressTop = 6;
constexpr SIZE kProgressSize{100, 12};

constexpr int kBackIndex = 0;
constexpr int kForwardIndex = 1;
constexpr int kButtonCount = 2;

int Scaled(int length, int dpi) noexcept { return MulDiv(length, dpi, USER_DEFAULT_SCREEN_DPI); }

// The icons are drawn in these sizes only, and any other would be blurred.
int IconSizeAt(int dpi) noexcept
{
    constexpr struct
    {
        int fromPercent;
        int size;
    } kSizes[] = {{400, 64}, {300, 48}, {200, 32}, {150, 24}, {125, 20}};
    constexpr int kSmallest = 16;

    for (const auto& [fromPercent, size] : kSizes)
    {
        if (Scaled(100, dpi) >= fromPercent)
            return size;
    }
    return kSmallest;
}

HWND CreateControl(HWND parent, const wchar_t* className, UINT id, DWORD style) noexcept
{
    RECT rect{};
    GetClientRect(parent, &rect);
    return CreateWindowExW(0, className, nullptr, WS_CHILD | style, 0, 0, rect.right, rect.bottom, parent,
                           reinterpret_cast<HMENU>(UINT_PTR{id}), nullptr, nullptr);
}

void AddButtons(HWND toolbar) noexcept
{
    constexpr INT_PTR kNoText = -1;
    TBBUTTON buttons[kButtonCount]{};
    for (const int index : {kBackIndex, kForwardIndex})
    {
        buttons[index].iBitmap = index;
        buttons[index].idCommand = index == kBackIndex ? IDC_BACK : IDC_FORWARD;
        buttons[index].fsStyle = BTNS_BUTTON;
        buttons[index].iString = kNoText;
    }
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, TB_ADDBUTTONSW, kButtonCount, reinterpret_cast<LPARAM>(buttons));
}

void Place(HWND control, const RECT& rect) noexcept
{
    MoveWindow(control, rect.left, rect.top, Width(rect), Height(rect), TRUE);
}
} // namespace

BrowserBar::BrowserBar(HWND window) noexcept
{
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);

    m_toolbar = CreateControl(window, TOOLBARCLASSNAMEW, IDC_TOOLBAR,
                              WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_VERT | CCS_NODIVIDER | CCS_NORESIZE |
                                  CCS_NOMOVEY);
    m_sizeGrip =
        CreateControl(window, WC_SCROLLBARW, IDC_SIZE_GRIP, WS_VISIBLE | SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN);
    m_progress = CreateControl(m_toolbar, PROGRESS_CLASSW, IDC_PROGRESS, PBS_SMOOTH);
    m_padlock = CreateControl(m_toolbar, WC_STATICW, IDC_PADLOCK, SS_ICON | SS_CENTERIMAGE);
    m_separator = CreateControl(window, WC_STATICW, IDC_SEPARATOR, WS_VISIBLE | SS_GRAYFRAME);
    AddButtons(m_toolbar);
}

BrowserBar::~BrowserBar() { SetImages({}); }

BrowserBar::Icon BrowserBar::LoadSizedIcon(HMODULE module, UINT id, int size) noexcept
{
    return Icon(static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0)));
}

// Each image has its place beforehand, so that a missing one does not move the next. Without either there is no list.
BrowserBar::ImageList BrowserBar::LoadButtonImages(HMODULE module, UINT backId, UINT forwardId, int size) noexcept
{
    const Icon back = LoadSizedIcon(module, backId, size);
    const Icon forward = LoadSizedIcon(module, forwardId, size);
    ImageList images(back || forward ? ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, kButtonCount, 0) : nullptr);
    if (images && ImageList_SetImageCount(images.Get(), kButtonCount))
    {
        ImageList_ReplaceIcon(images.Get(), kBackIndex, back.Get());
        ImageList_ReplaceIcon(images.Get(), kForwardIndex, forward.Get());
    }
    return images;
}

void BrowserBar::LoadImages(HMODULE module, int dpi) noexcept
{
    const int icon = IconSizeAt(dpi);
    SendMessageW(m_toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(icon, icon));
    SetImages({.normal = LoadButtonImages(module, IDI_BACK, IDI_FORWARD, icon),
               .hot = LoadButtonImages(module, IDI_BACK_HOT, IDI_FORWARD_HOT, icon),
               .disabled = LoadButtonImages(module, IDI_BACK_DISABLED, IDI_FORWARD_DISABLED, icon),
               .padlock = LoadSizedIcon(module, IDI_PADLOCK, icon)});

    // Last, since a new image list makes the toolbar work out a button size of its own.
    const int button = std::max(icon, Scaled(kButtonSize, dpi));
    SendMessageW(m_toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(button, button));
    SendMessageW(m_toolbar, TB_AUTOSIZE, 0, 0);
}

// The old images are freed only when the controls have let go of them.
void BrowserBar::SetImages(Images images) noexcept
{
    SendMessageW(m_toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.normal.Get()));
    SendMessageW(m_toolbar, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(images.hot.Get()));
    SendMessageW(m_toolbar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(images.disabled.Get()));
    SendMessageW(m_padlock, STM_SETICON, reinterpret_cast<WPARAM>(images.padlock.Get()), 0);
    m_images = std::move(images);
}

RECT BrowserBar::Layout(const RECT& client, int dpi, int gripDpi) const noexcept
{
    const auto scaled = [dpi](int length) { return Scaled(length, dpi); };
    const int button = scaled(kButtonSize);
    const int grip = Scaled(kGripSize, gripDpi);
    const int top = client.bottom - scaled(kBarHeight);

    const RECT toolbar{scaled(kToolbarIndent), client.bottom - button, client.right - button, client.bottom};
    Place(m_toolbar, toolbar);
    Place(m_sizeGrip, {client.right - grip, client.bottom - grip, client.right, client.bottom});
    Place(m_separator, {client.left, top, client.right, client.bottom - scaled(kBelowSeparator)});

    // These two lie inside the toolbar.
    RECT forward{};
    SendMessageW(m_toolbar, TB_GETITEMRECT, kForwardIndex, reinterpret_cast<LPARAM>(&forward));
    const POINT progress{forward.left + forward.right + scaled(kProgressIndent), scaled(kProgressTop)};
    Place(m_progress,
          {progress.x, progress.y, progress.x + scaled(kProgressSize.cx), progress.y + scaled(kProgressSize.cy)});
    const int padlockRight = Width(toolbar) - Height(toolbar);
    Place(m_padlock, {padlockRight - button, 0, padlockRight, Height(toolbar)});

    return {client.left, client.top, client.right, std::max<LONG>(top, client.top)};
}

void BrowserBar::EnableButton(UINT id, bool enable) const noexcept
{
    SendMessageW(m_toolbar, TB_ENABLEBUTTON, id, MAKELPARAM(enable, 0));
}

void BrowserBar::ShowPadlock(bool show) const noexcept { ShowWindow(m_padlock, show ? SW_SHOWNA : SW_HIDE); }

// The browser repeats itself often, and the bar would flicker.
void BrowserBar::ShowProgress(long progress, long maximum) const noexcept
{
    ShowWindow(m_progress, maximum != 0 ? SW_SHOWNA : SW_HIDE);
    if (maximum == 0)
        return;
    if (SendMessageW(m_progress, PBM_GETRANGE, FALSE, 0) != maximum)
        SendMessageW(m_progress, PBM_SETRANGE32, 0, maximum);
    if (SendMessageW(m_progress, PBM_GETPOS, 0, 0) != progress)
        SendMessageW(m_progress, PBM_SETPOS, static_cast<WPARAM>(progress), 0);
}
