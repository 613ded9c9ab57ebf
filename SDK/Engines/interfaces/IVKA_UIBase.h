#pragma once

#include "interfaces/IVKACore.h"
#include "platform/Com.h"

#include <optional>

class WVKACoreBase;
class WVKACoreMap;
struct IMessageData;
struct IVKACommandSink;

// The user's answer to automatic updates, as the licence agreement asks for it.
enum class AutoUpdateChoice : unsigned
{
    NotAsked = 0,
    OptIn = 1,
    OptOut = 2
};

// Where and how a wizard begins.
struct WizardStart
{
    unsigned stepIndex = 0;
    const wchar_t* stepName = nullptr;
    bool hidden = false;
};

// What the browser window is to show, and for whom. The size is that of the page's area; none keeps the default.
struct BrowserWindowRequest
{
    const wchar_t* url = nullptr;
    std::optional<int> width;
    std::optional<int> height;
    WVKACoreBase* core = nullptr;
    IMessageData* messageData = nullptr;
    IVKACommandSink* sink = nullptr;
    HWND parent = nullptr;
};

// The engine's UI object: it holds the resource DLL, and shows the dialogs that are not message windows. Each core has
// one. Every dialog is modal, on the caller's thread.
//
// An operation with a modal result stores it only when the dialog ran, and answers the page's last command result or
// an eVKA_FUNCTIONS_RETURN.
struct IVKA_UIBase
{
    // Keeps the engine and loads the resource DLL, whose name directly follows the folder.
    virtual bool Initialize(const wchar_t* resourceFolder, const wchar_t* resourceModule, WVKACoreMap* engine) = 0;

    // Both answer the new count. The object ends with its last reference.
    virtual ULONG Release() noexcept = 0;
    virtual ULONG AddRef() noexcept = 0;

    // True when the user accepted. The dialog may change the choice.
    virtual bool ShowLicenceDlg(const wchar_t* agreementFile, AutoUpdateChoice& choice, HWND parent,
                                bool showChoice) = 0;
    virtual int ShowWizard(WizardKind kind, INT_PTR& modalResult, WVKACoreBase* core, HWND parent,
                           const WizardStart& start) = 0;

    // Null when the DLL could not be loaded.
    virtual HMODULE GetResourceModule() const = 0;

    // Neither the message data nor the sink is owned, and either may be null.
    virtual void SetMessageData(IMessageData* messageData) = 0;
    virtual IMessageData* GetMessageData() const = 0;
    virtual void SetCommandSink(IVKACommandSink* sink) = 0;

    // The kind last asked for.
    virtual WizardKind GetWizardKind() const = 0;

    // The path that Initialize tried; empty before.
    virtual const wchar_t* GetResourceDllPath() const = 0;

    virtual int ShowVKADialog(const wchar_t* page, INT_PTR& modalResult, WVKACoreBase* core, HWND parent) = 0;
    virtual int VKAHtmlBrowse(const wchar_t* url, unsigned height, unsigned width, INT_PTR& modalResult,
                              WVKACoreBase* core, HWND parent) = 0;

    // The window of VKAHtmlBrowse, for an address that is final and has been found reachable.
    virtual int ShowBrowserWindow(const BrowserWindowRequest& request, INT_PTR& modalResult) = 0;

    // Takes and answers what MessageBox does. The host's sink is asked first.
    virtual int ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type) = 0;

    // The message data's answer; false without it.
    virtual bool IsOnline() = 0;

protected:
    ~IVKA_UIBase() = default;
};

// A new UI object. VKA_UI/windows defines this.
ComPtr<IVKA_UIBase> CreateUIObject();
