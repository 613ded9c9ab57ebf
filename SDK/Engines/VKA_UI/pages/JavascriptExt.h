#pragma once

#include "platform/Dispatch.h"
#include "platform/Dom.h"

struct IPrivateMessagingSystem;

// What the script of a messaging window knows as window.external. No method raises a script error: a failure, like a
// missing owner, gives an empty text, null, false or -1.
//
// The window makes it with MakeComObject. Script may hold on to it for longer than the window or the engine lives, so
// the window takes the owner away again when it is destroyed. All calls come on that window's thread.
class CJavascriptExt final : public Dispatch
{
public:
    void SetOwner(IPrivateMessagingSystem* messagingSystem) noexcept { m_messagingSystem = messagingSystem; }

    // The owner of the dialogs that script opens.
    void SetContext(HWND parentWindow) noexcept { m_parentWindow = parentWindow; }

private:
    std::span<const Method> Methods() const override;

    template <typename Result, typename Question>
    Result Ask(Result failure, Question question) const noexcept;
    template <typename Order>
    void Tell(Order order) const noexcept;

    CString GetNextMessageID() const;
    IXMLDOMNodePtr GetNextMessage() const;
    IXMLDOMNodeListPtr GetMessage(const CString& id) const;
    CString GetMessageIDList() const;
    void OnMsgDisplayed(IUnknown* message) const;
    void ShowMessagePreferenceUI() const;
    void NotifyMessageTracking(const CString& id, const CString& source, const CString& action) const;
    bool HasMessageBeenTracked(const CString& id, const CString& source, const CString& action) const;
    void ShowMessageArchive() const;
    void CloseWindow(const CString& code) const;
    CString GetOptInOutStatus() const;
    CString QualifyRelativePath(const CString& path) const;
    int GetDownloadJobStatus(const CString& job) const;
    CString GetMessageLocalPath(const CString& id) const;
    void MessageDoNotDisplay(const CString& id) const;
    IXMLDOMDocument2Ptr GetRCMessages(bool all) const;
    IXMLDOMDocument2Ptr GetRCProperties() const;
    void StartRCMoveWindow() const;
    bool CheckForUpdates() const;
    bool IsXPathConditionValid(const CString& expression) const;
    CString ReplacePredefinedTokens(const CString& text) const;

    IPrivateMessagingSystem* m_messagingSystem = nullptr;
    HWND m_parentWindow = nullptr;
};
