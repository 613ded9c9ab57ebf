#pragma once

#include "dimsgux/list/MsgXMLHandler.h"
#include "interfaces/IMessageData.h"
#include "nvxvka/base/CriticalSection.h"
#include "nvxvka/base/XmlResult.h"
#include "nvxvka/core/VKACore.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace NVXVKA
{
// The message server's client. It builds and posts requests, commits their answers to the caches, and owns the message
// list, the connectivity check and the tracking thread.
//
// A worker may outlast the engine, so the client is shared: every worker that uses it holds a reference, and the client
// in turn keeps the cores alive. Its owner calls Shutdown before letting go.
//
// Initialize, SetCore and Shutdown belong to the owner's thread; any thread may call the rest. Without a core, texts
// are empty, nothing is changed and nothing is sent.
class CMsgUtil : public std::enable_shared_from_this<CMsgUtil>
{
public:
    static std::shared_ptr<CMsgUtil> Create();
    virtual ~CMsgUtil() = default;

    bool InitXMLHandler() { return m_handler.Init(); }
    CMsgXMLHandler& GetXMLHandler() noexcept { return m_handler; }

    // Starts the connectivity check, once, unless the product's "Communication" is "disabled".
    void Initialize(const CString& baseKey);

    // The first core stays for the client's life.
    void SetCore(CVKAPrivilegeCore* core);

    // Stops both threads within their bounds. Once it has returned, no request notifies anybody.
    void Shutdown() noexcept;

    // The wait ends early on a worker that is asked to stop.
    void WaitForConnectivityCheck(DWORD milliseconds) const;

    // The thread sends what is pending when it starts, every ten seconds, and once more when it is stopped, but
    // nothing while the user has opted out. The stop takes at most three seconds, and is final.
    void StartTrackingThread();
    void StopTrackingThread() noexcept;
    void SetTrackingPending(bool pending) noexcept { m_trackingPending = pending; }
    bool IsTrackingPending() const noexcept { return m_trackingPending; }

    void SetRequestKind(MessageTypeFilter kind) noexcept { m_requestKind = kind; }
    void SetAutoUpdateAllowed(bool allowed) noexcept { m_autoUpdateAllowed = allowed; }
    void SetAppContext(const CString& context);
    WStringEx GetAppContext() const;

    // One request and its answer; UnknownError, with nothing sent, while another is running. The listener, which may be
    // null, has its LoadMessageList called on this thread whenever the active cache has changed. It need only live
    // until Shutdown. When the calling worker is asked to stop, the request fails and the caches are not switched.
    XmlResult SendRequest(const RequestOptions& options, IMessageData* listener, bool trackingOnly = false) noexcept;

    // Whether any process is making a request. Releasing has an effect only on the thread that is making it.
    static bool IsRequestRunning() noexcept;
    static void ReleaseRequestMutex() noexcept;

    // Each rebuilds one of the documents that messages are targeted by, and gives it to the filter.
    void UpdateProductManifest();
    void UpdateSystemInfo();
    void UpdateUserInfo();

    // The main product's key. The trackers and the schedule add subkeys of their own.
    WStringEx GetBaseKeyPath() const;
    WStringEx GetMsgTrackKeyPath() const { return GetBaseKeyPath(); }
    WStringEx GetFeatureTrackKeyPath() const { return GetBaseKeyPath(); }
    WStringEx GetMsgRetrieveKeyPath() const { return GetBaseKeyPath(); }

    static WStringEx GetMessageServerURL(const CString& baseKey);

    // The launches since the server last sent messages.
    static DWORD GetLaunchCount(const CString& baseKey);
    static void SetLaunchCount(const CString& baseKey, DWORD count);
    static void IncrementLaunchCount(const CString& baseKey);
    static void ResetLaunchCount(const CString& baseKey) { SetLaunchCount(baseKey, 0); }

    // These act on every core, the main one first.
    void SelectCache(bool active);
    std::vector<CMessageStorageInfo*> GetStorageInfos() const;

    // These ask the main core.
    bool IsCacheSwitchedElsewhere() const;
    WStringEx GetMessagesFolder(bool active) const;
    WStringEx GetCommonMessagesFolder() const;

private:
    class Exchange;

    CMsgUtil();

    CVKAPrivilegeCore* Core() const;
    WVKACoreBase* MainCore() const;
    std::vector<WVKACoreBase*> AllCores() const;

    void CheckConnectivity(const CString& url);
    void RunTracking();
    bool IsCommunicationAllowed() const noexcept;
    void SendPendingTracking();

    WStringEx BuildMultipart(const CString& baseKey, const CString& items);
    WStringEx BuildMessagesRequest(bool fullRequest) const;
    WStringEx BuildPreloadRequest() const;

    // The caller of these holds the client lock, and builds nothing unless the first has found a core.
    bool RefreshTokenReplacers();
    WStringEx BuildProductManifest(const CString& baseKey) const;
    WStringEx BuildSystemInfo();
    WStringEx BuildUserInfo() const;

    static void SwitchCache(std::span<WVKACoreBase* const> cores, bool keepActive);
    void Notify(IMessageData* listener);

    CMsgXMLHandler m_handler;
    std::atomic<MessageTypeFilter> m_requestKind = MessageTypeFilter::All;
    std::atomic<bool> m_autoUpdateAllowed = false;
    std::atomic<bool> m_checkDone = false;
    std::atomic<bool> m_online = false;
    std::atomic<bool> m_trackingPending = false;
    const UniqueHandle m_trackingExit;
    WorkerThread m_connectivityThread;

    // Guards what follows, and is never held for long.
    mutable std::mutex m_mutex;
    std::shared_ptr<CVKAPrivilegeCore> m_core;
    WStringEx m_appContext;
    WorkerThread m_trackingThread;
    bool m_trackingStopped = false;

    // The client lock, held while a part of a request is built.
    CVKACriticalSection m_clientLock;
    std::vector<const WTokenReplacer*> m_replacers;
    WStringEx m_requestId;

    // Held while a listener is being told.
    std::mutex m_listenerMutex;
    bool m_shutDown = false;
};
} // namespace NVXVKA
