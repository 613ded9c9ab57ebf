#pragma once

#include "platform/Dialog.h"
#include "platform/Owned.h"
#include "VKA_UI/browser/HtmlCtrl.h"
#include "VKA_UI/browser/IVKAHTMLDialog.h"
#include "VKA_UI/browser/IVKAPage.h"

#include <map>
#include <string_view>
#include <vector>

class WVKACoreBase;
class WVKACoreMap;
struct IVKA_UIService;
struct IHTMLDocument2;
struct IHTMLElement;
struct IHTMLFrameBase;

// The base of every window of the engine: a dialog that one browser control fills. It stays hidden until its page has
// loaded, and then appears at its final size and zoom.
//
// A derived class gives it a page, a size and, for script, an external object, and runs it with DoModal or Create.
// A modal dialog that has nothing to load, or no browser control, ends with kFailed.
//
// A modeless one must be made with std::make_shared. Its owner may then call DestroyWindow and let go of it at any
// time, also from inside one of its commands: the dialog and its page live until that command has returned. What
// must not be reached after that, such as the engine, is forgotten in an override of OnDestroy, which calls this one.
//
// The results of the element operations need "VKA_UI/browser/Html.h".
class CVKAHTMLDialog : public Dialog, public IVKAHTMLDialog
{
public:
    // Sent to the parent and each of its ancestors with the new window width and height; see SetReportsSize.
    static constexpr UINT kSizeChangedMessage = WM_USER + 1;

    CVKAHTMLDialog(WVKACoreMap* coreMap, IVKA_UIService* core, UINT templateId, HMODULE resourceModule, HWND parent);
    ~CVKAHTMLDialog() override;

    INT_PTR DoModal() override;

    HWND GetHwnd() const override { return Handle(); }
    void CloseWindow(int result) override;
    HRESULT CallScript(const wchar_t* function, const VARIANT* argument, VARIANT* result) override;
    HRESULT CallPageScript(const wchar_t* function, const VARIANT* argument, VARIANT* result) override;
    void SetScriptFrame(IWebBrowser2* frame) override { m_scriptFrame = frame; }
    void StartMoveWindow() override;

    // The core that was given, else the main core of the map. Either may be null.
    IVKA_UIService* GetCore() const;
    WVKACoreBase* GetMainCore() const;
    void SetCore(IVKA_UIService* core) noexcept { m_core = core; }

    // Passed on to the page, so the page comes first.
    void SetCommandSink(IVKACommandSink* sink);

    // The page's last command result; -1 without a page.
    int GetPageResult() const;

    // Loads the page's URL. False when there is none, it has 1024 characters or more, or the browser refuses it.
    bool NavigateToPage();

    // The window cannot be shown before it is initialised, which a loaded document brings about unless deferred.
    void SetInitialized(bool initialized);
    void SetDeferInitialized(bool defer) noexcept { m_deferInitialized = defer; }

    // The size of the browser area at 96 DPI, for the next adjustment.
    virtual void SetDialogWidth(int width) { m_width = width; }
    virtual void SetDialogHeight(int height) { m_height = height; }

    // Fits the window around a browser area of that size. After a change of DPI it also moves to (x, y); otherwise it
    // is centred and raised.
    void AdjustDialogSize(bool rescaleByDpi = false, int x = 0, int y = 0);

    // Makes that size, scaled, the size of the whole window.
    void ApplyDpiSize();

    // In the main document, else in the frame that loaded last; and in one frame.
    ComPtr<IHTMLElement> GetElementById(std::wstring_view id) const;
    static ComPtr<IHTMLElement> GetElementById(IWebBrowser2* frame, std::wstring_view id);
    ComPtr<IHTMLElement> GetElementByTagName(std::wstring_view tag) const;

    // Answers whether the element was found.
    bool SetElementInnerHTML(std::wstring_view id, std::wstring_view html);

    // The frame element "Content" of the main document.
    ComPtr<IHTMLFrameBase> GetIFrameElement() const;

    // The main document; null before the first navigation has completed.
    IHTMLDocument2* GetHtmlDocument() const noexcept { return m_document.Get(); }

    // The pairs "name: value" that a page declares in its element "vka_data_override" or "vka_data".
    void ParseDialogParameters(std::wstring_view text);
    CString GetPageData(const CString& name) const;

    // The key of the browser's own settings, allocated with CoTaskMemAlloc.
    HRESULT GetOptionKeyPath(LPOLESTR* key) const;
    bool IsContextMenuEnabled() const;

    CHtmlCtrl& Browser() noexcept { return m_browser; }

    // Whether a location is a page of the engine's: a file on a drive that really lies, every link followed, in the
    // folder of the page that the engine last sent the window to, when that was an ordinary file, or in a folder that
    // the engine opens pages from.
    // Those are the caches of the user and of all users, the workflow folder and the "VKAUI" folder of the installed
    // language, each of every product, and all that lies below them.
    bool IsEnginePage(std::wstring_view location) const;

protected:
    friend class CHtmlCtrl;

    struct Dpi
    {
        int x = USER_DEFAULT_SCREEN_DPI;
        int y = USER_DEFAULT_SCREEN_DPI;
    };

    // A page that is part of the derived object, and one that the dialog is to own.
    void SetPage(IVKAPage* page) noexcept { m_page = page; }
    void AdoptPage(Owned<IVKAPage> page) noexcept;
    IVKAPage* Page() const noexcept { return m_page; }

    WVKACoreMap* CoreMap() const noexcept { return m_coreMap; }
    bool IsInitialized() const noexcept { return m_initialized; }
    int DialogWidth() const noexcept { return m_width; }
    int DialogHeight() const noexcept { return m_height; }
    SIZE ScaledSize() const noexcept; // those two at the current DPI
    Dpi CurrentDpi() const noexcept { return m_currentDpi; }
    Dpi SystemDpi() const noexcept { return m_systemDpi; }

    void SetBrowserRect(const RECT& rect) noexcept { m_browserRect = rect; }
    void SetCenterOnAdjust(bool center) noexcept { m_centerOnAdjust = center; }
    void SetReportsSize(bool reports) noexcept { m_reportsSize = reports; }

    // Where CallScript looks for a function that the main document lacks.
    void SetFrameDocument(IHTMLDocument2* document) noexcept;
    IHTMLDocument2* FrameDocument() const noexcept { return m_frameDocument.Get(); }

    // In a per-monitor aware process, takes the DPI of the window's monitor. Answers whether it differed.
    bool UpdateMonitorDpi() noexcept;
    void ApplyPageZoom();

    // A page's title as one line.
    static CString WithoutLineBreaks(CString title);

    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnException() noexcept override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Fills the client area with the browser, and shows an initialised window.
    virtual void OnSize(UINT type, int width, int height);
    virtual void OnDpiChanged(Dpi dpi, const RECT& suggested);

    // The browser's events, for the main window and for every frame. True from the first cancels the navigation.
    virtual bool OnBeforeNavigate2(const BrowserNavigation& navigation);
    virtual void OnNavigateComplete2(IWebBrowser2* frame, const CString& url);
    virtual void OnDocumentComplete(IWebBrowser2* frame, const CString& url);
    virtual void OnTitleChange(const CString& title);
    virtual void OnProgressChange(long /*progress*/, long /*maximum*/) {}
    virtual void OnCommandStateChange(long /*command*/, bool /*enabled*/) {}
    virtual void OnSetSecureLockIcon(long /*level*/) {}

    // Sizes the window for a loaded document, here from its "PageDimension", and answers whether that is settled.
    // After false for its main document, a modal dialog that was never shown appears at its stored size; an override
    // that means to stay hidden answers true.
    virtual bool AdjustWizardSize();

private:
    void OnModalLoopEnded() override;
    void OnWindowPosChanging(WINDOWPOS& position);
    void OnCloseBox();
    void EndIfModal() noexcept;
    void ForgetDocuments() noexcept;
    void ReadPageData(IWebBrowser2* frame);
    void ShowForTheFirstTime();
    void ReportSize(int width, int height) const;
    SIZE WindowSizeFor(RECT client) const noexcept;
    CString CoreSubKey(const wchar_t* name) const;
    HRESULT InvokeScript(const wchar_t* function, const VARIANT* argument, VARIANT* result, bool pageOwnOnly);
    void RememberStartFolder(std::wstring_view url);
    std::vector<CString> PageFolders() const;

    WVKACoreMap* m_coreMap;
    IVKA_UIService* m_core;
    IVKAPage* m_page = nullptr;
    Owned<IVKAPage> m_ownedPage;

    CHtmlCtrl m_browser;
    RECT m_browserRect{};
    ComPtr<IHTMLDocument2> m_document;
    ComPtr<IHTMLDocument2> m_frameDocument;
    ComPtr<IWebBrowser2> m_lastFrame;
    ComPtr<IWebBrowser2> m_scriptFrame;
    std::map<CString, CString> m_pageData;
    CString m_startFolder; // the folder of the file that the engine last sent the window to, where it really lies

    bool m_navigationBegun = false;
    bool m_initialized = false;
    bool m_deferInitialized = false;
    bool m_adjusted = false;
    bool m_everShown = false;
    bool m_centerOnAdjust = true;
    bool m_reportsSize = false;
    int m_width = 620;
    int m_height = 500;
    Dpi m_currentDpi;
    Dpi m_systemDpi;
};
