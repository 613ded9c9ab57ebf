#pragma once

#include "dimsgux/server/MsgUtil.h"
#include "dimsgux/store/MsgPolicy.h"
#include "dimsgux/store/MsgTracker.h"
#include "interfaces/IMessageData.h"

#include <mutex>

namespace NVXVKA
{
// The owner of the cores and of the message server's client. It decides when messages are retrieved, and forwards the
// rest to the client, the list, the policy and the tracker.
//
// CreateVKACore, Shutdown and Release belong to the owner's thread; any thread may call the rest. The retrieval thread
// holds the client, not this object.
class CMessageData final : public IMessageData
{
public:
    bool Init() override { return m_client->InitXMLHandler(); }
    CVKAPrivilegeCore* CreateVKACore(const CoreInitValues& values) override;
    WVKACoreBase* GetCoreBase() override;

    // The first half of Release: stops the workers for good, and leaves the object to those who still ask it things.
    void Shutdown() noexcept;
    void Release() noexcept override;

    void Retrieve(bool force, MessageTypeFilter filter) override;
    void SetBackgroundRetrieval(bool on) override;
    XmlResult SendRequest(const RequestOptions& options) override { return m_client->SendRequest(options, this); }
    bool IsRequestRunning() override;

    // Whether the retrieval that was last asked for has brought the server's answer into the cache.
    bool HasRetrievalSucceeded() const noexcept { return *m_retrievalSucceeded; }

    bool SetOnline(bool online) override { return Handler().SetOnline(online); }
    bool IsOnline() override;

    IXMLDOMDocumentPtr LoadMessageList() override;
    IXMLDOMDocumentPtr GetMessageListDocument() override { return Handler().EnsureLoaded(); }
    IXMLDOMNodeListPtr GetSortedMessageList(IXMLDOMNodeList* messages, const wchar_t* attribute,
                                            const wchar_t* value) override;
    IXMLDOMNodeListPtr SelectMessages(const wchar_t* type, bool filter, IXMLDOMDocument* document,
                                      const wchar_t* context) override;
    IXMLDOMNodeListPtr GetPushMessages(PushDisplayType kind, bool filter) override;
    IXMLDOMNodeListPtr FilterByContext(IXMLDOMNodeList* messages, const wchar_t* context) override;
    unsigned HasMessages(const wchar_t* type, bool unfiltered) override;
    bool GetContentAttribute(IXMLDOMNode* message, const wchar_t* contentType, const wchar_t* attribute,
                             wchar_t* buffer, size_t* length) override;
    bool GetDefaultContentAttribute(IXMLDOMNode* message, const wchar_t* attribute, wchar_t* buffer,
                                    size_t* length) override;
    void QueueAutoUpdateJob(IXMLDOMNode* message, bool silent, bool activeCache) override;

    bool IsMessageValid(IXMLDOMNode* message, std::optional<std::int64_t> moment) override;
    bool IsMessageVisible(IXMLDOMNode* message) override { return Filter().IsVisible(message); }
    bool EvaluateExpression(const wchar_t* expression) override { return Filter().EvaluateExpression(expression); }
    void RefreshProductManifest() override { m_client->UpdateProductManifest(); }
    void RefreshUserInfo() override { m_client->UpdateUserInfo(); }
    void RefreshFileManifest() override;

    Bstr GetMessageFilePath(const wchar_t* name) override { return Handler().GetFilePath(name); }
    bool GetMessageFolder(wchar_t* buffer, size_t* length) override { return Handler().GetFolder(buffer, length); }
    WStringEx GetCommonMessagesFolder() override { return m_client->GetCommonMessagesFolder(); }
    WStringEx GetMessagesFolder(bool active) override { return m_client->GetMessagesFolder(active); }
    void SelectCache(bool active) override { m_client->SelectCache(active); }
    bool IsCacheSwitchedElsewhere() override { return m_client->IsCacheSwitchedElsewhere(); }

    bool GetPolicyOption(const wchar_t* name, wchar_t* buffer, int* length) override;
    bool SetPolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide) override;

    void TrackMessageEvent(const wchar_t* messageId, const wchar_t* source, const wchar_t* type) override;
    bool GetActivityTotal(const wchar_t* messageId, const wchar_t* source, const wchar_t* type) override;
    void SetCustomData(const wchar_t* messageId, const wchar_t* name, const wchar_t* value) override;
    void SetDoNotDisplay(const wchar_t* messageId) override { Tracker().SetDoNotDisplay(messageId); }
    bool GetDoNotDisplay(const wchar_t* messageId) override { return Tracker().IsDoNotDisplay(messageId); }
    void IncrementLaunchCount() override;

    void SetAppContext(const wchar_t* text) override { m_client->SetAppContext(text); }
    WStringEx GetAppContext() override { return m_client->GetAppContext(); }

private:
    friend Owned<CMessageData> CreateMessageData();

    CMessageData() = default;
    ~CMessageData() override;

    CMsgXMLHandler& Handler() const noexcept { return m_client->GetXMLHandler(); }
    CMsgFilter& Filter() const noexcept { return Handler().GetFilter(); }
    CMsgPolicy Policy() const;
    WMsgTracker Tracker() const;

    void SetAutoUpdateAllowed(bool allowed) noexcept;
    void StartRetrieval(WorkerThread::Priority priority, std::optional<MessageTypeFilter> filter);
    void StopRetrieval() noexcept;

    const std::shared_ptr<CMsgUtil> m_client = CMsgUtil::Create();
    std::atomic<CVKAPrivilegeCore*> m_core = nullptr; // owned, and set once
    std::atomic<bool> m_backgroundRetrieval = true;
    std::atomic<bool> m_autoUpdateAllowed = true;
    const std::shared_ptr<std::atomic<bool>> m_retrievalSucceeded = std::make_shared<std::atomic<bool>>();

    // Makes the choice of the list's folder and the load of its list one step. The host's start of a run and the
    // retrieval's reload after a cache switch can both be in it, and the one that found no list of the user's must not
    // put the preloaded folder in place after the other has loaded the user's.
    std::mutex m_listLoadMutex;

    // Guards what follows, and is never held during a wait.
    std::mutex m_retrievalMutex;
    WorkerThread m_retrievalThread;
    bool m_shutDown = false;
};

// New, initialised message data; null when it cannot be made.
Owned<CMessageData> CreateMessageData();
} // namespace NVXVKA
