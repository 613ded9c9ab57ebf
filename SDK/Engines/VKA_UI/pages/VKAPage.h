#pragma once

#include "nvxvka/base/FunctionsReturn.h"
#include "platform/Com.h"
#include "VKA_UI/browser/IVKAHTMLDialog.h"
#include "VKA_UI/browser/IVKAPage.h"
#include "VKA_UI/pages/VkaCommand.h"

class WVKACoreBase;
class WVKACoreMap;
struct IMessageData;
struct IVKA_UIBase;

// The engine's side of a page: it knows the page's URL, and runs the commands that every page may give. A command
// leaves a result, 0 for success, which the next can make its "condition" and which the window reports at its end.
//
// A page belongs to the thread of its window and owns nothing that it points to. Any of that may be null, and a
// command that needs what is missing does nothing. All of it becomes null when the window is destroyed, which can
// happen during any call to script, to the host or to a modal window: ask again afterwards, and keep no copy.
class CVKAPage : public IVKAPage
{
public:
    // What the window ends with after an account command.
    static constexpr int kAccountDone = 12325;

    CVKAPage(WVKACoreMap* coreMap, IVKAHTMLDialog* dialog, IMessageData* messageData) noexcept;
    CVKAPage(const CVKAPage&) = delete;
    CVKAPage& operator=(const CVKAPage&) = delete;

    // Cancels every "vkacmd://" navigation, and runs it when its name is known.
    bool OnBeforeNavigate(const BrowserNavigation& navigation) override;
    void OnWindowDestroyed() noexcept override;

    // Checks the condition, asks the host, and then runs the command. True also when the work failed.
    bool OnVKACommand(const VkaCommand& command, IWebBrowser2* frame) override;

    IVKAPage* SetCommandSink(IVKACommandSink* sink) override;
    bool GetURL(wchar_t* buffer, int size) const override;
    void SetURL(const wchar_t* url) override;
    int GetResult() const override { return m_lastResult; }

    void SetHostDialog(IVKAHTMLDialog* dialog) noexcept { m_dialog = dialog; }

    // The core that was set, else the main core of the map.
    WVKACoreBase* GetCore() const noexcept;
    WVKACoreBase* GetMainCore() const noexcept;
    void SetCore(WVKACoreBase* core) noexcept { m_core = core; }

    // The main core's.
    CString GetProductTitle() const;

protected:
    // The steps of OnVKACommand, for a page that has commands of its own between them. The first logs a refusal. The
    // second answers whether the host has handled the command. The third answers whether this class has a handler.
    bool IsConditionMet(const VkaCommand& command) const;
    bool OfferCommandToHost(const VkaCommand& command, const wchar_t* messageId = L"") const;
    bool RunCommand(const VkaCommand& command, IWebBrowser2* frame);

    void SetResult(int result) noexcept { m_lastResult = result; }

    // What "StoreParam" has kept under this lower-case name.
    std::optional<CString> StoredParam(const wchar_t* name) const;

    WVKACoreMap* GetCoreMap() const noexcept { return m_coreMap; }
    IMessageData* GetMessageData() const noexcept { return m_messageData; }
    IVKAHTMLDialog* HostDialog() const noexcept { return m_dialog; }
    HWND OwnerWindow() const { return m_dialog ? m_dialog->GetHwnd() : nullptr; }
    void CloseHostDialog(int result) const;

    // Calls a function of the page's script, with no argument when that is empty, and answers its result.
    Variant CallPageFunction(const wchar_t* function, const Variant& argument = {}) const;

    // Whether the command came from a local page or the host, which alone may start a program or open a file. A
    // refusal is logged.
    static bool MayStartProgram(const VkaCommand& command);

    // Calls the function that this parameter of the command names, in the frame when one is given, and answers its
    // result. Only a function of the page's own script is called, whoever gave the command: one of the browser's or
    // of the script engine's, such as "eval", is refused, and the refusal is logged. Without the parameter nothing
    // is called.
    Variant CallFunctionNamedBy(const VkaCommand& command, const wchar_t* parameter, const Variant& argument,
                                IWebBrowser2* frame = nullptr) const;

    // These answer the button that was pressed, or IDABORT when there is no UI object to show the box.
    int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) const;
    int MessageBoxFromResource(HWND owner, UINT stringId, const wchar_t* caption, UINT style) const;
    int ShowResourceMessage(HWND owner, UINT stringId, UINT style) const;

    HMODULE GetResourceInstance() const;

    // The text for the user that goes with the result of an account operation. It is logged too.
    CString ReportError(int result) const;

    // All of "authenticate" but the closing of the window. The error code is the account service's.
    bool AuthenticateProfile(const VkaCommand& command, int& errorCode);

private:
    ComPtr<IVKA_UIBase> UIObject() const;

    void Browse(const VkaCommand& command);
    void Cancel(const VkaCommand& command);
    void Continue();
    void StoreParam(const VkaCommand& command);
    void SetCookie(const VkaCommand& command) const;
    void Connect(const VkaCommand& command);
    void CallScriptFunc(const VkaCommand& command, IWebBrowser2* frame, int previousResult);
    void ReplaceToken(const VkaCommand& command, IWebBrowser2* frame) const;
    void Validate(const VkaCommand& command);

    void FullBrowse(const VkaCommand& command) const;
    void ProcessZIRCommand(const VkaCommand& command) const;
    void OpenProgram(const VkaCommand& command);

    void Authenticate(const VkaCommand& command);
    void SignInUser(const VkaCommand& command);
    void CreateAccount(const VkaCommand& command);
    void OnTOSAccepted() const;
    void OnTOSRejected() const;
    void ShowTOS() const;
    void ShowServerError(const VkaCommand& command, int code) const;
    void ShowAccountError(const VkaCommand& command, const CString& text, const CString& textForScript) const;
    void RefreshTargeting() const;

    CString m_url;
    WVKACoreMap* m_coreMap;
    WVKACoreBase* m_core = nullptr;
    IVKACommandSink* m_commandSink = nullptr;
    IVKAHTMLDialog* m_dialog;
    std::map<CString, CString> m_storedParams;
    IMessageData* m_messageData;
    int m_lastResult = kVkaFailure;
    bool m_windowDestroyed = false;
};
