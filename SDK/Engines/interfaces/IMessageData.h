#pragma once

#include "interfaces/IVKACore.h"
#include "IVKACommandSink.h"
#include "nvxvka/base/WStringEx.h"
#include "platform/Dom.h"

#include <cstdint>
#include <optional>

class CVKAPrivilegeCore;
class WVKACoreBase;
class XmlResult;

// Which messages a retrieval asks the server for.
enum class MessageTypeFilter : unsigned
{
    All = 0,
    Updates = 1
};

// How one request to the message server is made.
struct RequestOptions
{
    bool preload = false;     // ask for the set that a product installs, instead of this user's messages
    bool activeCache = false; // write the answer into the cache in use, instead of into the other one and switching
    bool fullRefresh = false; // ask for every message, whatever its time
    bool autoUpdate = false;  // hand the answer's auto-update messages to the download manager
};

// The engine's message data: the cached list, its retrieval, the communication policy, tracking and the caches. An
// operation that needs the core answers false, null, zero or the empty text while there is none.
struct IMessageData
{
    // Loads the list of the active cache, or else the one installed with the product; null when that fails.
    virtual IXMLDOMDocumentPtr LoadMessageList() = 0;

    // The list as last loaded. It is loaded first when there is none.
    virtual IXMLDOMDocumentPtr GetMessageListDocument() = 0;
    virtual void Reserved2() {}
    virtual bool Init() = 0;

    // Starts a retrieval on a worker when it is forced, or when the settings, the policy and the schedule allow one.
    virtual void Retrieve(bool force, MessageTypeFilter filter) = 0;

    // The facade of the product's cores, which this object owns; null when it does not initialise. A later call answers
    // the same facade for the same registry path, and null for another.
    virtual CVKAPrivilegeCore* CreateVKACore(const CoreInitValues& values) = 0;

    // Stops the workers within a bounded time, releases the cores and ends the object.
    virtual void Release() noexcept = 0;

    virtual bool GetPolicyOption(const wchar_t* name, wchar_t* buffer, int* length) = 0;
    virtual bool SetPolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide) = 0;

    // Counts an event of a message, to be reported to the server.
    virtual void TrackMessageEvent(const wchar_t* messageId, const wchar_t* source, const wchar_t* type) = 0;

    // Whether such an event was ever counted. An empty source stands for all.
    virtual bool GetActivityTotal(const wchar_t* messageId, const wchar_t* source, const wchar_t* type) = 0;
    virtual void SetCustomData(const wchar_t* messageId, const wchar_t* name, const wchar_t* value) = 0;

    // Whether any process is talking to the message server, or a retrieval of this object is about to.
    virtual bool IsRequestRunning() = 0;

    // The main core.
    virtual WVKACoreBase* GetCoreBase() = 0;

    // The targeting rules of a message. The moment is in seconds since 1970; none means now.
    virtual bool IsMessageValid(IXMLDOMNode* message, std::optional<std::int64_t> moment) = 0;
    virtual bool IsMessageVisible(IXMLDOMNode* message) = 0;

    // Makes the active cache, or the other one, the current one of every core.
    virtual void SelectCache(bool active) = 0;
    virtual void IncrementLaunchCount() = 0;

    // A file of the list's folder, and that folder.
    virtual Bstr GetMessageFilePath(const wchar_t* name) = 0;
    virtual bool GetMessageFolder(wchar_t* buffer, size_t* length) = 0;

    // Copies of those of the messages whose attribute has exactly this value.
    virtual IXMLDOMNodeListPtr GetSortedMessageList(IXMLDOMNodeList* messages, const wchar_t* attribute,
                                                    const wchar_t* value) = 0;

    // The messages of a type (empty: all) and a context, in the document (null: the list). Filtered, they are copies of
    // those that are valid and visible, in display order.
    virtual IXMLDOMNodeListPtr SelectMessages(const wchar_t* type, bool filter, IXMLDOMDocument* document,
                                              const wchar_t* context) = 0;
    virtual IXMLDOMNodeListPtr GetPushMessages(PushDisplayType kind, bool filter) = 0;

    virtual void SetDoNotDisplay(const wchar_t* messageId) = 0;
    virtual bool GetDoNotDisplay(const wchar_t* messageId) = 0;

    // An attribute of the message's content of a type; by default of its body, or else of its detail. The length
    // becomes the size needed, terminator included.
    virtual bool GetContentAttribute(IXMLDOMNode* message, const wchar_t* contentType, const wchar_t* attribute,
                                     wchar_t* buffer, size_t* length) = 0;
    virtual bool GetDefaultContentAttribute(IXMLDOMNode* message, const wchar_t* attribute, wchar_t* buffer,
                                            size_t* length) = 0;

    // Copies of those of the messages that belong to the context.
    virtual IXMLDOMNodeListPtr FilterByContext(IXMLDOMNodeList* messages, const wchar_t* context) = 0;

    // The number of messages of a type.
    virtual unsigned HasMessages(const wchar_t* type, bool unfiltered) = 0;

    // While this is off only forced retrievals run. Switching it on starts one.
    virtual void SetBackgroundRetrieval(bool on) = 0;

    // One request, on the caller's thread.
    virtual XmlResult SendRequest(const RequestOptions& options) = 0;

    // The messages installed with the product, and the user's in the active or the other cache.
    virtual WStringEx GetCommonMessagesFolder() = 0;
    virtual WStringEx GetMessagesFolder(bool active) = 0;

    // Hands the job in an update message's detail page to the download manager.
    virtual void QueueAutoUpdateJob(IXMLDOMNode* message, bool silent, bool activeCache) = 0;

    // IsOnline first waits, for three seconds at most, for the connectivity check.
    virtual bool SetOnline(bool online) = 0;
    virtual bool IsOnline() = 0;

    // Rebuild the documents that targeting expressions are evaluated against.
    virtual void RefreshProductManifest() = 0;
    virtual void RefreshUserInfo() = 0;
    virtual void RefreshFileManifest() = 0;

    // The name of the application of the suite that runs the engine.
    virtual void SetAppContext(const wchar_t* text) = 0;
    virtual WStringEx GetAppContext() = 0;

    // Whether another process has made the other cache the active one.
    virtual bool IsCacheSwitchedElsewhere() = 0;
    virtual bool EvaluateExpression(const wchar_t* expression) = 0;
    virtual void Reserved43() {}

protected:
    virtual ~IMessageData() = default;
};
