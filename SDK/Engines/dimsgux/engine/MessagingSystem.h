#pragma once

#include "dimsgux/engine/OpenDialogs.h"
#include "downloads/jobs/ZirTrigger.h"
#include "interfaces/HostSink.h"
#include "interfaces/IMessageData.h"
#include "interfaces/IPrivateMessagingSystem.h"
#include "nvxvka/account/VKAOnlineWebServices.h"
#include "nvxvka/core/VKACore.h"
#include "nvxvka/tokens/TokenReplacer.h"
#include "platform/WorkerThread.h"
#include "VKA_UI/windows/MsgFilterParameter.h"

#include <atomic>
#include <memory>
#include <mutex>

class CMsgArchiveDlg;
class CMsgCtrWnd;
class CPushMsgDlg;
class CResourceCenterData;
struct PushDisplayInfo;

namespace NVXVKA
{
class CMessageData;
}

// The engine: the one object through which a host, and the engine's own pages, drive messaging.
//
// Release ends what the engine does: its windows, its workers and its calls to the host. The object itself, with its
// message data, cores, sequencer and sink, stays for as long as somebody holds KeepAlive. A thread that may outlive
// Release, as a bubble's does, holds that, and so never meets a pointer that has gone bad; so does every call into the
// host's sink, which the host may answer by releasing the engine.
class CMessagingSystem final : public IPrivateMessagingSystem, public std::enable_shared_from_this<CMessagingSystem>
{
public:
    ~CMessagingSystem() override;

    // The last holder destroys the object, on its own thread.
    std::shared_ptr<CMessagingSystem> KeepAlive() { return shared_from_this(); }

    // Life, tokens, and what goes straight to the message data or the cores: MessagingSystem.cpp.
    bool Init(const wchar_t* appContext) override;
    IVKACore* CreateCore(const CoreInitValues& values) override;
    int RetrieveMessages() override;
    void SetCommandSink(IVKACommandSink* sink) override;
    void Release() noexcept override;
    IMessageData* GetMessageData() override;

    bool GetTokenValue(TokenId id, WStringEx& value) override;
    bool ReplaceTokens(wchar_t* buffer, int* length) override;
    CString GetAppContext() override;
    bool GetLanguageCode(unsigned languageId, wchar_t* buffer, size_t* length) override;

    bool IsOnline() override;
    bool GetPolicyOption(const wchar_t* name, wchar_t* buffer, int* length) override;
    bool SetPolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide) override;
    void TrackMessageEvent(const wchar_t* messageId, const wchar_t* source, const wchar_t* type) override;
    bool GetActivityTotal(const wchar_t* messageId, const wchar_t* source, const wchar_t* type) override;

    int InvokeVKA_UI(unsigned kind, void* context) override;
    int SignInUser(const wchar_t* userId, const wchar_t* password, int* errorCode) override;
    int VKAHtmlBrowse(const wchar_t* key, const wchar_t* url, unsigned height, unsigned width, HWND parent) override;
    int ShowVKADialog(const wchar_t* key, const wchar_t* page, INT_PTR* modalResult, HWND parent) override;
    int ShowTermsOfService(const wchar_t* key) override;
    const HANDLE* GetZIRHandle() override;

    // Messages, their attributes and their files, and the walk through them: MessagingSystemQueries.cpp.
    void SetAppContext(const wchar_t* text) override;
    IXMLDOMNodeListPtr SelectMessages(const wchar_t* messageId) override;
    IXMLDOMNodeListPtr GetSortedMessageList(IXMLDOMNodeList* messages, const wchar_t* attribute,
                                            const wchar_t* value) override;
    IXMLDOMNodeListPtr SelectMessageList(const wchar_t* type, bool filter, const wchar_t* context) override;
    IXMLDOMNodeListPtr GetPushMessages(PushDisplayType kind, bool filter) override;
    IXMLDOMNodeListPtr SelectMessagesByContext(const wchar_t* context) override;
    unsigned GetMessageCountByContext(const wchar_t* context) override;
    unsigned HasMessages(const wchar_t* type, bool unfiltered) override;
    void SetDoNotDisplay(const wchar_t* messageId) override;

    bool GetMessageAttribute(IXMLDOMNode* message, const wchar_t* attribute, wchar_t* buffer, size_t* length) override;
    bool GetMessageAttributeById(const wchar_t* messageId, const wchar_t* attribute, wchar_t* buffer,
                                 size_t* length) override;
    bool GetMessageContentAttribute(const wchar_t* messageId, const wchar_t* contentType, const wchar_t* attribute,
                                    wchar_t* buffer, size_t* length) override;
    bool GetMessageDefaultContentAttribute(const wchar_t* messageId, const wchar_t* attribute, wchar_t* buffer,
                                           size_t* length) override;
    bool GetMessageIdAt(const wchar_t* type, unsigned index, wchar_t* buffer, int* length, bool unfiltered) override;
    int GetMessageBody(const wchar_t* type, int index, wchar_t* buffer, size_t* length) override;

    Bstr GetMessageFilePath(const wchar_t* name) override;
    bool GetMessageFolder(wchar_t* buffer, size_t* length) override;
    bool GetMessageContentFolder(const wchar_t* messageId, wchar_t* buffer, int* length) override;
    bool GetBodyLocalPath(const wchar_t* messageId, wchar_t* buffer, int* length) override;
    bool GetDetailLocalPath(const wchar_t* messageId, wchar_t* buffer, int* length) override;

    IIterativeXMLMessageSequencer* GetMessageSequencer() override;

    // Pages and their commands: MessagingSystemPages.cpp.
    CVKAMessagePage* CreateMessagePage(IVKAHTMLDialog* dialog) override;
    bool CreateMessageCommandHandler(const wchar_t* messageId, const wchar_t* commandUrl, HWND owner) override;
    void OnMessageDisplayed(IXMLDOMNode* message) override;
    void CloseWindow(const wchar_t* code) override;

    // Windows and dialogs: MessagingSystemWindows.cpp.
    HWND CreateHTMLWindow(const RECT* area, HWND parent, const wchar_t* url) override;
    HWND CreateMessageCenterWindow(const RECT* area, HWND parent) override;
    HWND ShowMessageArchive(const RECT* area, HWND parent, const wchar_t* messageId) override;
    HWND ShowMessageCenter(const RECT* area, HWND parent, const wchar_t* messageIds, const wchar_t* page) override;
    void DestroyArchiveWindow() override;
    void DestroyMessageCenterWindow() override;
    void DestroyHTMLWindow() override;
    void DestroyMessageWindow() override;
    void SetCategory(const wchar_t* category) override;
    void SetMsgRotation(bool on) override;
    int ShowArchiveDialog(HWND parent, const wchar_t* category, const wchar_t* messageIds,
                          const wchar_t* title) override;
    bool IsResourceCenterScheduled(unsigned trigger) override;
    int InvokeResourceCenter(const wchar_t* parameters, unsigned trigger, HWND parent) override;
    CString GetResourceCenterProperties() override;
    void StartResourceCenterMoveWindow() override;

    // Popups and bubbles: MessagingSystemPush.cpp.
    bool IsPushScheduleDue(IXMLDOMNode* message, bool commit) override;
    bool HasPushMessage(unsigned trigger, unsigned mode) override;
    int InvokePushMessage(unsigned trigger, unsigned mode, HWND parent) override;

    // The user's options, updates and pending installs: MessagingSystemUpdates.cpp.
    void ShowOptInOutDialog(HWND parent) override;
    bool CheckForUpdates(HWND parent) override;
    int RunPendingInstalls(unsigned trigger, HWND parent) override;
    int GetZIRJobState(const wchar_t* jobName) override;

    // The content library: MessagingSystemContent.cpp.
    IDAM* CreateDAM() override;
    void DetachDAM() override;

private:
    friend Owned<CMessagingSystem> CreateMessagingSystem();

    static constexpr unsigned kNoRuntimeEvent = 4;

    CMessagingSystem();

    // Null, or empty, until CreateCore has succeeded. What they answer stays valid for as long as this object.
    WVKACoreMap* Engine() const noexcept;
    WVKACoreBase* MainCore() const noexcept;
    IVKA_UIBase* UIObject() const noexcept;
    HMODULE ResourceModule() const;
    CString GetRegistryKey() const;

    // This thread's copy of the list as it is now, which a retrieval may replace at any moment; and the message of it
    // that has the id.
    IXMLDOMDocumentPtr MessageList() const;
    IXMLDOMNodePtr FindMessage(const wchar_t* messageId) const;

    // The file that the expression finds in the message; empty when there is none inside the list's folder.
    CString GetMessageContentLocalPath(IXMLDOMNode* message, const wchar_t* expression);

    // The steps of CheckForUpdates. The first answers whether the check is to go on.
    bool WaitForRequest(HWND parent);
    void WarnOfNoConnection(HWND parent);

    // The steps of RunPendingInstalls, which need the main core. Sorting deletes the records of jobs whose message no
    // longer applies. A job has no path unless its file exists.
    using JobNames = std::vector<CString>;
    struct PendingJobs;
    PendingJobs SortPendingJobs(ZirTrigger trigger);
    int LaunchChosenJobs(const JobNames& jobs, ZirTrigger trigger, HWND parent);
    JobNames SelectJobsToLaunch(const JobNames& jobs, ZirTrigger trigger) const;
    std::optional<CString> GetJobParamsPath(const CString& job) const;
    int LaunchZIRForID(const CString& job, ZirTrigger trigger);
    int LaunchZIRForIDs(const JobNames& jobs, ZirTrigger trigger);

    // The walk goes on from where the last run left it.
    void CreateMessageSequencer();
    void SaveSequencerPosition();

    // A window that keeps this object alive, so that the host may release the engine from inside one of the window's
    // commands; and a modal one, which Release ends too.
    template <typename T, typename... Args>
    std::shared_ptr<T> MakeWindow(Args&&... args);
    template <typename T, typename... Args>
    std::shared_ptr<T> MakeDialog(Args&&... args);

    // Replaces the window of the field.
    HWND CreateMsgCtrWnd(std::shared_ptr<CMsgCtrWnd>& field, const RECT* area, HWND parent, const wchar_t* pageName,
                         const CString& url, const MsgFilterParameter& filter = {});
    void SetMsgIDList(const wchar_t* messageIds);
    bool IsArchiveDialogOpen();
    bool EndArchiveDialog(); // false when it is not open
    int RunResourceCenter(CResourceCenterData& data, const CString& container, HWND parent);

    // These need the main core. With commit, the schedule of every message that is tried moves on.
    IXMLDOMNodePtr SelectPopupPushMessage(IXMLDOMNodeList* popups, unsigned trigger, bool commit);
    IXMLDOMNodePtr SelectBubblePushMessage(IXMLDOMNodeList* bubbles, bool commit);
    bool HasPopupPushMessage(unsigned trigger);
    bool HasBubblePushMessage();
    bool IsUpdatePushAllowed(IXMLDOMNode* message) const;
    bool IsAutoUpdateEnabled() const;
    void DisplayPopupPushMessage(unsigned trigger, HWND parent);
    void DisplayBubblePushMessage(HWND parent);
    bool OfferPushToHost(const PushDisplayInfo& info, HWND parent);
    std::shared_ptr<CPushMsgDlg> MakePushDialog(const PushDisplayInfo& info, HWND parent);

    // Any thread may use these. The message data is set once, by Init, before there is another thread.
    CHostSink m_sink;
    WTokenReplacer m_tokenReplacer;
    std::atomic<unsigned> m_runtimeEvent = kNoRuntimeEvent;
    Owned<NVXVKA::CMessageData> m_messageData;
    std::atomic<CVKAPrivilegeCore*> m_core = nullptr;
    COpenDialogs m_openDialogs;

    std::mutex m_dialogMutex; // guards these three, which a bubble's script can reach too
    MsgFilterParameter m_archiveFilter;
    CMsgArchiveDlg* m_archiveDialog = nullptr;
    CResourceCenterData* m_resourceCenter = nullptr;

    std::mutex m_sequencerMutex; // guards the pointer, which is set once
    Owned<IIterativeXMLMessageSequencer> m_sequencer;

    // The UI thread's alone.
    std::shared_ptr<CMessagingSystem> m_self; // the owner's hold, until Release
    std::unique_ptr<ComApartment> m_apartment;
    CVKAOnlineWebServices m_webServices;
    IDAM* m_dam = nullptr; // belongs to whoever asked for it
    WorkerThread m_pushThread;
    std::shared_ptr<CMsgCtrWnd> m_centerWindow;
    std::shared_ptr<CMsgCtrWnd> m_archiveWindow;
    std::shared_ptr<CMsgCtrWnd> m_htmlWindow;
    std::shared_ptr<CMsgCtrWnd> m_messageWindow;
};

template <typename T, typename... Args>
std::shared_ptr<T> CMessagingSystem::MakeWindow(Args&&... args)
{
    // The deleter itself stays for as long as there is a weak pointer to the window.
    auto deleter = [engine = KeepAlive()](T* window) mutable {
        delete window;
        engine.reset();
    };
    return {new T(std::forward<Args>(args)...), std::move(deleter)};
}

template <typename T, typename... Args>
std::shared_ptr<T> CMessagingSystem::MakeDialog(Args&&... args)
{
    auto dialog = MakeWindow<T>(std::forward<Args>(args)...);
    m_openDialogs.Add(dialog);
    return dialog;
}

// A new engine.
Owned<CMessagingSystem> CreateMessagingSystem();
