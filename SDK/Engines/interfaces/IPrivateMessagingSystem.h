#pragma once

#include "interfaces/IVKACore.h"
#include "IVKACommandSink.h"
#include "nvxvka/tokens/TokenValueProvider.h"
#include "platform/Dom.h"

class CVKAMessagePage;
struct IDAM;
struct IIterativeXMLMessageSequencer;
struct IMessageData;
struct IVKAHTMLDialog;

// The messaging engine as its own windows, pages and content library see it. A host sees a part of it, through
// VKAIntegration::IMessagingSystem.
//
// Calls come on the host's UI thread, except that the script of a bubble calls on the bubble's thread. An operation
// that needs the message data or the cores answers its failure value while they are missing. A trigger is 0 for the
// application's launch, 1 for its exit and 2 for any other occasion.
struct IPrivateMessagingSystem : WTokenValueProvider
{
    virtual bool Init(const wchar_t* appContext) = 0;

    // The facade of the product's cores, which the engine owns.
    virtual IVKACore* CreateCore(const CoreInitValues& values) = 0;

    // The four modeless windows. The ids are separated by commas; the page is an asset name or a file of "VKAUI".
    virtual HWND CreateHTMLWindow(const RECT* area, HWND parent, const wchar_t* url) = 0;
    virtual HWND CreateMessageCenterWindow(const RECT* area, HWND parent) = 0;
    virtual HWND ShowMessageArchive(const RECT* area, HWND parent, const wchar_t* messageId) = 0;
    virtual HWND ShowMessageCenter(const RECT* area, HWND parent, const wchar_t* messageIds, const wchar_t* page) = 0;

    // Restricts the archive to one category.
    virtual void SetCategory(const wchar_t* category) = 0;

    // Starts a run of the application: counts the launch, loads the list, and retrieves in the background when due.
    virtual int RetrieveMessages() = 0;
    virtual int InvokeVKA_UI(unsigned kind, void* context) = 0;

    virtual bool IsResourceCenterScheduled(unsigned trigger) = 0;
    virtual int InvokeResourceCenter(const wchar_t* parameters, unsigned trigger, HWND parent) = 0;

    virtual void SetAppContext(const wchar_t* text) = 0;
    virtual void SetCommandSink(IVKACommandSink* sink) = 0;

    // As the operations of IMessageData, on the current list.
    virtual IXMLDOMNodeListPtr GetSortedMessageList(IXMLDOMNodeList* messages, const wchar_t* attribute,
                                                    const wchar_t* value) = 0;
    virtual IXMLDOMNodeListPtr SelectMessageList(const wchar_t* type, bool filter, const wchar_t* context) = 0;
    virtual IXMLDOMNodeListPtr GetPushMessages(PushDisplayType kind, bool filter) = 0;
    virtual void SetDoNotDisplay(const wchar_t* messageId) = 0;

    // These copy when the text and its terminator fit. When they do not, the length becomes the size needed.
    virtual bool GetMessageContentAttribute(const wchar_t* messageId, const wchar_t* contentType,
                                            const wchar_t* attribute, wchar_t* buffer, size_t* length) = 0;
    virtual bool GetMessageAttributeById(const wchar_t* messageId, const wchar_t* attribute, wchar_t* buffer,
                                         size_t* length) = 0;
    virtual bool GetMessageAttribute(IXMLDOMNode* message, const wchar_t* attribute, wchar_t* buffer,
                                     size_t* length) = 0;

    virtual void ShowOptInOutDialog(HWND parent) = 0;

    // The number of messages of a type.
    virtual unsigned HasMessages(const wchar_t* type, bool unfiltered) = 0;

    // 0 when the body was copied, 1 when there is none, 27 when it does not fit.
    virtual int GetMessageBody(const wchar_t* type, int index, wchar_t* buffer, size_t* length) = 0;

    // These copy only when there is room for one more than the text and its terminator, whose size they store.
    virtual bool GetMessageIdAt(const wchar_t* type, unsigned index, wchar_t* buffer, int* length, bool unfiltered) = 0;
    virtual bool GetMessageContentFolder(const wchar_t* messageId, wchar_t* buffer, int* length) = 0;
    virtual bool GetBodyLocalPath(const wchar_t* messageId, wchar_t* buffer, int* length) = 0;
    virtual bool GetDetailLocalPath(const wchar_t* messageId, wchar_t* buffer, int* length) = 0;

    virtual Bstr GetMessageFilePath(const wchar_t* name) = 0;
    virtual bool GetMessageFolder(wchar_t* buffer, size_t* length) = 0;

    // Starts or stops the rotation of the message centre's page.
    virtual void SetMsgRotation(bool on) = 0;

    // Asks the server now, and shows the outcome. True when there are updates.
    virtual bool CheckForUpdates(HWND parent) = 0;

    // 37 when the download manager was started for a job, else 0; -1 without message data.
    virtual int RunPendingInstalls(unsigned trigger, HWND parent) = 0;

    virtual bool GetPolicyOption(const wchar_t* name, wchar_t* buffer, int* length) = 0;
    virtual bool SetPolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide) = 0;
    virtual void TrackMessageEvent(const wchar_t* messageId, const wchar_t* source, const wchar_t* type) = 0;
    virtual bool GetActivityTotal(const wchar_t* messageId, const wchar_t* source, const wchar_t* type) = 0;
    virtual unsigned GetMessageCountByContext(const wchar_t* context) = 0;
    virtual IXMLDOMNodeListPtr SelectMessagesByContext(const wchar_t* context) = 0;

    // A page for a dialog of the caller's, who releases it.
    virtual CVKAMessagePage* CreateMessagePage(IVKAHTMLDialog* dialog) = 0;

    // -1 for a job without a state.
    virtual int GetZIRJobState(const wchar_t* jobName) = 0;

    // With commit, a message that is due counts as shown. The mode is 0 for both kinds, 1 for bubbles, 2 for popups.
    virtual bool IsPushScheduleDue(IXMLDOMNode* message, bool commit) = 0;
    virtual bool HasPushMessage(unsigned trigger, unsigned mode) = 0;
    virtual int InvokePushMessage(unsigned trigger, unsigned mode, HWND parent) = 0;

    // An attribute of the message's body, or else of its detail.
    virtual bool GetMessageDefaultContentAttribute(const wchar_t* messageId, const wchar_t* attribute, wchar_t* buffer,
                                                   size_t* length) = 0;
    virtual int Reserved44() { return -1; }
    virtual int SignInUser(const wchar_t* userId, const wchar_t* password, int* errorCode) = 0;
    virtual int Reserved46() { return -1; }
    virtual bool Reserved47() { return false; }
    virtual bool IsOnline() = 0;

    // The engine's one content-library object, made at the first call. The caller releases it.
    virtual IDAM* CreateDAM() = 0;

    virtual int VKAHtmlBrowse(const wchar_t* key, const wchar_t* url, unsigned height, unsigned width, HWND parent) = 0;
    virtual int ShowVKADialog(const wchar_t* key, const wchar_t* page, INT_PTR* modalResult, HWND parent) = 0;
    virtual bool GetLanguageCode(unsigned languageId, wchar_t* buffer, size_t* length) = 0;

    // Offers the archive to the host's sink, whose answer is the result, and otherwise shows it modally. A null
    // category or id list leaves that filter as it is; a null title means the product's.
    virtual int ShowArchiveDialog(HWND parent, const wchar_t* category, const wchar_t* messageIds,
                                  const wchar_t* title) = 0;
    virtual int ShowTermsOfService(const wchar_t* key) = 0;
    virtual int Reserved55() { return 1; }
    virtual int Reserved56() { return -1; }
    virtual int Reserved57() { return 1; }

    virtual void DestroyArchiveWindow() = 0;
    virtual void DestroyMessageCenterWindow() = 0;
    virtual void DestroyHTMLWindow() = 0;
    virtual void DestroyMessageWindow() = 0;

    // Closes the windows, stops the workers within a bounded time and ends the object.
    virtual void Release() noexcept = 0;

    // Runs a "vkacmd://" address for a message, without a window. False when it is no such address.
    virtual bool CreateMessageCommandHandler(const wchar_t* messageId, const wchar_t* commandUrl, HWND owner) = 0;
    virtual const HANDLE* GetZIRHandle() = 0;
    virtual int Reserved65() { return -1; }

    // Belongs to the engine; null before Init.
    virtual IMessageData* GetMessageData() = 0;

    // What follows serves the engine's own pages, windows and content library.

    virtual CString GetAppContext() = 0;

    // Replaces the engine's tokens and then the cores' in place; false, with the text unchanged and its new length
    // stored, when the result does not fit.
    virtual bool ReplaceTokens(wchar_t* buffer, int* length) = 0;

    // The messages of the current list that have this id; all of them for an empty id.
    virtual IXMLDOMNodeListPtr SelectMessages(const wchar_t* messageId) = 0;

    // Counts the view, and tells the host unless the archive dialog is open.
    virtual void OnMessageDisplayed(IXMLDOMNode* message) = 0;

    // Ends the archive dialog when that is open, and otherwise passes the request on to the host.
    virtual void CloseWindow(const wchar_t* code) = 0;

    // Made at the first call; belongs to the engine. Null before Init.
    virtual IIterativeXMLMessageSequencer* GetMessageSequencer() = 0;

    // While the resource centre is open: its parameters as XML, and the start of a drag of its window.
    virtual CString GetResourceCenterProperties() = 0;
    virtual void StartResourceCenterMoveWindow() = 0;

    // The content-library object calls this when it is released.
    virtual void DetachDAM() = 0;
};
