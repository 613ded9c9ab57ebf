#pragma once

#include "nvxvka/core/VKACoreBase.h"

#include <map>
#include <mutex>
#include <vector>

// The secondary cores by product key. No entry is null.
using CoreTable = std::map<WStringEx, WVKACoreBase*>;

// The cores of one engine: the main core, and a secondary one for each further product. The map sends each operation
// to the core of its key, and answers kVkaNoSuchCore when there is none.
//
// Cores are made on the UI thread; any thread may look them up meanwhile. A core stays for as long as the map does.
class WVKACoreMap final : public IVKACore
{
public:
    bool Init(const CoreInitValues& values, IVKA_UIBase* ui) override;
    bool CreateSecondaryCore(const wchar_t* key, const CoreInitValues& values, IVKA_UIBase* ui) override;
    bool CreateSecondaryCoreRT(const wchar_t* key, const RuntimeCoreValues& values, IVKA_UIBase* ui) override;
    void Release() noexcept override;

    // Null until Init has succeeded.
    WVKACoreBase* GetMainCore() const noexcept { return m_mainCore.get(); }

    // The main core for no key, else the core filed under exactly that key; null when there is none.
    WVKACoreBase* FindCore(const wchar_t* key) const;

    // The core whose "<License>" and "<SourceID>" are exactly these, or null.
    WVKACoreBase* FindCoreByLicenseAndSource(const wchar_t* license, const wchar_t* sourceId) const;

    // Snapshots: of the secondary cores, and of the main core followed by those in the order of their keys.
    CoreTable GetCoreTable() const;
    std::vector<WVKACoreBase*> GetAllCores() const;

    // The value of a secondary core's account for the token, false when it is empty. The value always comes from one
    // account: the first secondary core in key order that somebody signed in to, else the first of all, whose
    // account is then as empty as any.
    bool GetTokenValue(TokenId id, WStringEx& value) const;
    bool IsAnySecondarySignedIn() const;

    // Both reach every core, also those that come later. Neither object is owned.
    void SetOnlineWebServices(CVKAOnlineWebServices* services);
    void SetCommandSink(IVKACommandSink* sink);

    // Makes every core forget the web services, the sink and the message data, which go when the engine does.
    void Disconnect();

    int ShowLicenseAgreement(const wchar_t* key, HWND parent) override;
    int InvokeVKA_UI(unsigned kind, const wchar_t* key, void* context) override;
    int ShowWizard(WizardKind kind, const wchar_t* key, HWND parent) override;
    bool ReplaceTokens(wchar_t* buffer, int* length, const wchar_t* key) override;
    int SetLanguage(const wchar_t* languageCode) override;
    int SetParentCore(IVKACore* parent, const wchar_t* key) override;
    int SetProductTitle(const wchar_t* title, const wchar_t* key) override;
    int TrackFeatureUsage(const wchar_t* feature) override;
    bool GetMessagePolicyOption(const wchar_t* name, wchar_t* buffer, int* length) override;
    bool SetMessagePolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide) override;
    int VKAHtmlBrowse(const wchar_t* key, const wchar_t* url, unsigned height, unsigned width, HWND parent) override;
    int ShowVKADialog(const wchar_t* key, const wchar_t* page, INT_PTR* modalResult, HWND parent) override;
    int ShowTermsOfService(const wchar_t* key) override;
    const HANDLE* GetZIRHandle() override;
    int GetProductId(wchar_t* buffer, int* length, const wchar_t* key) const;

    // ShowWizard for the core that has this licence name; kVkaFailure when none has.
    int ShowWizardForProduct(WizardKind kind, const wchar_t* license, HWND parent);

    // The cores are tried in turn until one succeeds; the answer is the last one's.
    int SignInUser(const wchar_t* userId, const wchar_t* password, int* errorCode) override;
    int ReportTermsAccepted();

    // These stop at the first core that fails. Only the secondary cores create accounts.
    bool AuthenticateProfile(const Credentials& credentials, int* errorCode);
    int CreateAccount(const NewAccount& account);
    int RejectTermsOfService();

private:
    friend Owned<WVKACoreMap> CreateVKACoreMap();

    WVKACoreMap() = default;
    ~WVKACoreMap() = default;

    template <typename Initialise>
    bool CreateKeyedCore(const wchar_t* key, IVKA_UIBase* ui, Initialise initialise);
    template <typename Operation>
    int Route(const wchar_t* key, Operation operation) const;
    template <typename Operation>
    int TryEachCore(Operation operation) const;

    WVKACoreBase* FindCoreByLicense(const wchar_t* license) const;
    WVKACoreBase* FindAccountCore() const;
    void Connect(WVKACoreBase& core) const;

    CVKAOnlineWebServices* m_webServices = nullptr;
    IVKACommandSink* m_sink = nullptr;

    // In this order, so that the secondary cores end before their parent.
    Owned<WVKACoreBase> m_mainCore;
    mutable std::mutex m_tableMutex;
    std::map<WStringEx, Owned<WVKACoreBase>> m_keyedCores;
};

// A map without cores.
Owned<WVKACoreMap> CreateVKACoreMap();
