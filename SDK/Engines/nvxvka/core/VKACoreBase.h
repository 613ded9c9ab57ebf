#pragma once

#include "dimsgux/store/MessageStorageInfo.h"
#include "dimsgux/store/MsgPolicyStore.h"
#include "dimsgux/store/VKAUILaunchInfo.h"
#include "interfaces/IVKA_UIBase.h"
#include "interfaces/IVKA_UIService.h"
#include "interfaces/IWorkflowProvider.h"
#include "nvxvka/account/VKAAccountInfo.h"
#include "nvxvka/tokens/TokenReplacer.h"
#include "nvxvka/tokens/VKAPlugIn.h"
#include "platform/Handle.h"
#include "platform/Owned.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

// The account that a page asks to have made.
struct NewAccount
{
    const wchar_t* userId = nullptr;
    const wchar_t* password = nullptr;
    const wchar_t* nickname = nullptr;
    const wchar_t* countryCode = nullptr;
    const wchar_t* languageCode = nullptr;
    int flags = 0;
};

// Who a page says that the user is: a user id with its password or, without one, a profile that has signed in before.
struct Credentials
{
    const wchar_t* userId = nullptr;
    const wchar_t* password = nullptr;
    const wchar_t* profileId = nullptr;
};

// The core of one installed product: what the engine knows about it, and does for it.
//
// Initialisation, windows and account operations belong to the UI thread. Everything else may be called on any thread
// once the core is initialised. The key arguments of IVKACore are the map's business: only InvokeVKA_UI looks at one.
class WVKACoreBase final : public IVKA_UIService, public WTokenValueProvider
{
public:
    // The core cannot be used until one of the two Init has succeeded. The map must outlive it.
    static Owned<WVKACoreBase> Create(WVKACoreMap& map);

    bool Init(const CoreInitValues& values, IVKA_UIBase* ui) override;
    bool Init(WVKACoreBase* mainCore, const RuntimeCoreValues& values, IVKA_UIBase* ui) override;
    void Release() noexcept override;

    // What the map tells a core before it lets others see it.
    int SetParentCore(IVKACore* parent, const wchar_t* key) override;
    void SetProductKey(const wchar_t* key) { m_productKey = key; }
    IVKA_UIService* SetOnlineWebServices(CVKAOnlineWebServices* services) override;

    // The product's texts. The folders end with a backslash.
    const WStringEx& RegPathName() const noexcept { return m_strRegPathName; }
    const WStringEx& InstallFolder() const noexcept { return m_installFolder; }
    const WStringEx& LanguageFolder() const noexcept { return m_languageFolder; }
    const WStringEx& LicenseName() const noexcept { return m_license; }
    const WStringEx& ProductId() const noexcept { return m_productId; }
    WStringEx LanguageCode() const;
    WStringEx ProductTitle() const;

    int GetRegPathName(wchar_t* buffer, int* length) const override;
    int GetInstallFolder(wchar_t* buffer, int* length) const override;
    int GetLanguageFolder(wchar_t* buffer, int* length) const override;
    int GetLicenseName(wchar_t* buffer, int* length) const override;
    int GetProductId(wchar_t* buffer, int* length) const;
    bool GetProductTitle(wchar_t* buffer, int* length) const override;
    int SetProductTitle(const wchar_t* title, const wchar_t* key) override;
    int SetLanguage(const wchar_t* languageCode) override;

    // What the core owns. The UI object and the workflow provider may be null.
    IVKA_UIBase* GetUIBase() const noexcept { return m_ui; }
    IWorkflowProvider* GetMessageWorkflow() override { return m_workflow.get(); }
    WTokenReplacer* GetTokenReplacer() override { return &m_tokenReplacer; }
    CMessageStorageInfo* GetMessageStorageInfo() override { return &m_storage; }
    CMsgPolicyStore* GetMsgPolicyStore() noexcept { return &m_policy; }

    // Lays the caches out afresh, from the language and the stored cache number, and points the workflows at them.
    void InitMessageStorage();

    bool GetTokenValue(TokenId id, WStringEx& value) override;
    bool ReplaceTokens(wchar_t* buffer, int* length, const wchar_t* key) override;

    bool GetMessagePolicyOption(const wchar_t* name, wchar_t* buffer, int* length) override;
    bool SetMessagePolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide) override;

    int InvokeVKA_UI(unsigned kind, const wchar_t* key, void* context) override;
    unsigned GetLaunchCount() const override;
    bool IncrementLaunchCount(bool reset) override;
    bool IsUILaunched(int kind) const override { return m_launchRecords[0].IsLaunched(kind); }
    bool IsUILaunched2(int kind) const override { return m_launchRecords[1].IsLaunched(kind); }
    bool IsUILaunched3(int kind) const override { return m_launchRecords[2].IsLaunched(kind); }
    int TrackFeatureUsage(const wchar_t* feature) override;
    void SetServerDataValue(const wchar_t* name, const wchar_t* value) override;

    // Stores when the resource centre is next to show itself.
    bool SetResourceCenterSchedule(const ScheduleRuleValues& rule);
    bool SetScheduleRecord(const wchar_t* path, int stage, WVKAScheduleDataIter* schedule,
                           const ScheduleRuleValues& rule) override;

    int ShowLicenseAgreement(const wchar_t* key, HWND parent) override;
    int ShowWizard(WizardKind kind, const wchar_t* key, HWND parent) override;
    int VKAHtmlBrowse(const wchar_t* key, const wchar_t* url, unsigned height, unsigned width, HWND parent) override;
    int ShowVKADialog(const wchar_t* key, const wchar_t* page, INT_PTR* modalResult, HWND parent) override;

    void LaunchZIREXE(CZirParamHandler* handler, const ZirJobSource& job, bool noWait) override;
    int LaunchZIREXE(const wchar_t* folder, const wchar_t* commandLine, bool wait) override;
    bool IsDownloadSignInRequired(CZirParamHandler* handler, const ZirJobSource& job) override;
    const HANDLE* GetZIRHandle() override;

    // Starts the download manager that lies beside this library, without waiting, and answers whether it has started.
    bool StartZIREXE(const wchar_t* commandLine);

    // These block until the account service has answered. A refusal leaves the account as it was.
    int SignInUser(const wchar_t* userId, const wchar_t* password, int* errorCode) override;
    bool AuthenticateProfile(const Credentials& credentials, int* errorCode);
    int CreateAccount(const NewAccount& account);
    bool IsSignedIn() const { return Account().authenticated; }

    // Only a secondary core reports acceptance. The service has no word for a rejection, so that is only remembered.
    int ReportTermsAccepted();
    void RejectTermsOfService();
    int ShowTermsOfService(const wchar_t* /*key*/) override { return kVkaSuccess; }

private:
    static constexpr unsigned kNoRuntimeEvent = 4;
    static constexpr size_t kProcessSlots = 10;

    explicit WVKACoreBase(WVKACoreMap& map);
    ~WVKACoreBase() override = default;

    void ReadProduct(const wchar_t* registryPath, const wchar_t* installFolder);
    bool StartUp(IVKA_UIBase* ui, const wchar_t* resourceModule);
    void RecordLaunchTime();
    WStringEx DaysSince(const wchar_t* valueName) const;
    WStringEx DaysSinceFirstLaunch() const;
    bool LoadMessagePolicy();
    WStringEx PolicyFolderIn(const WStringEx& root) const;

    std::optional<WStringEx> ProductToken(TokenId id);
    std::optional<WStringEx> AccountToken(TokenId id) const;
    WStringEx Setting(HKEY root, const wchar_t* name) const;
    static bool SetUserNumber(const WStringEx& key, const wchar_t* name, DWORD value);
    const WVKACoreBase& ParentOrSelf() const noexcept;
    WStringEx WebSite() const;

    bool PrepareJob(CZirParamHandler* handler, const wchar_t* baseKey, const ZirJobSource& job);
    void KeepProcess(UniqueHandle process);

    CVKAOnlineWebServices* ServicesForProduct();
    CVKAAccountInfo Account() const;

    // Fixed once the core is initialised and filed.
    WVKACoreMap& m_map;
    WStringEx m_productKey;
    WStringEx m_strRegPathName;
    WStringEx m_installFolder;
    WStringEx m_languageFolder;
    WStringEx m_license;
    WStringEx m_productId;
    WStringEx m_daysSinceLastLaunch;
    std::array<VKAUILaunchInfo, 3> m_launchRecords;
    ComPtr<IVKA_UIBase> m_ui;

    // Each of these guards itself.
    CVKAPlugIn m_plugIns;
    WTokenReplacer m_tokenReplacer;
    CMessageStorageInfo m_storage;
    CMsgPolicyStore m_policy;
    Owned<IWorkflowProvider> m_workflow;
    std::atomic<WVKACoreBase*> m_parent = nullptr;
    std::atomic<DWORD> m_totalLaunchCount = 0;
    std::atomic<unsigned> m_runtimeEvent = kNoRuntimeEvent;

    CVKAOnlineWebServices* m_webServices = nullptr; // the UI thread's alone

    // Keeps a change of language and a switch of caches from each applying one half of the other's layout.
    std::mutex m_layoutMutex;

    // Guards what follows. Nothing is called while it is held.
    mutable std::mutex m_mutex;
    WStringEx m_languageCode;
    WStringEx m_productTitle;
    CVKAAccountInfo m_account;
    std::vector<UniqueHandle> m_processes;
    std::array<HANDLE, kProcessSlots> m_processList{}; // the same handles, as GetZIRHandle lends them
};
