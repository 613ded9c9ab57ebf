#pragma once

#include "nvxvka/core/VKACoreMap.h"

#include <atomic>
#include <memory>

// The facade through which the engine, and its host, hold the product cores. It makes the core map and the UI objects,
// and forwards to the map. Until it is initialised every operation answers kVkaFailure, false or null.
class WVKACore : public IVKACore
{
public:
    // Makes the main core. A second call does nothing, and answers true.
    bool Initialize(const CoreInitValues& values);

    // The owner lets go. The cores forget the engine and its host at once, and end here or with the last KeepAlive.
    void Release() noexcept override;

    bool Init(const CoreInitValues& values, IVKA_UIBase* ui) override;
    bool CreateSecondaryCore(const wchar_t* key, const CoreInitValues& values, IVKA_UIBase* ui) override;
    bool AddSecondaryCore(const wchar_t* key, const CoreInitValues& values) override;
    bool CreateSecondaryCoreRT(const wchar_t* key, const RuntimeCoreValues& values, IVKA_UIBase* ui) override;
    bool AddSecondaryCoreRT(const wchar_t* key, const RuntimeCoreValues& values) override;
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
    int SignInUser(const wchar_t* userId, const wchar_t* password, int* errorCode) override;
    const HANDLE* GetZIRHandle() override;

protected:
    WVKACore() = default;
    virtual ~WVKACore() = default;

    WVKACoreMap* Map() const noexcept { return m_engine.get(); }
    void AddHolder() noexcept { ++m_holders; }
    void DropHolder() noexcept;

private:
    ComPtr<IVKA_UIBase> CreateSecondaryUI() const;

    Owned<WVKACoreMap> m_engine;
    ComPtr<IVKA_UIBase> m_ui;
    std::atomic<int> m_holders = 1;
};

// The facade as the engine's own code sees it, with the way to what lies behind. Any thread may use the accessors; they
// answer null, or an empty table, unless Initialize has succeeded.
class CVKAPrivilegeCore final : public WVKACore
{
public:
    static Owned<CVKAPrivilegeCore> Create();

    // For a worker that may outlive the engine's Release. While the result is held, this object, the map, the cores and
    // all that they own stay valid. The last holder ends them, on its own thread.
    std::shared_ptr<CVKAPrivilegeCore> KeepAlive();

    WVKACoreMap* GetEngine() const noexcept { return GetCoreBase() ? Map() : nullptr; }
    CoreTable GetCoreTable() const { return Map() ? Map()->GetCoreTable() : CoreTable(); }

    // The main core, and its own.
    WVKACoreBase* GetCoreBase() const noexcept { return Map() ? Map()->GetMainCore() : nullptr; }
    IVKA_UIBase* GetUIBase() const noexcept { return GetCoreBase() ? GetCoreBase()->GetUIBase() : nullptr; }
    CMsgPolicyStore* GetMsgPolicyStore() const noexcept
    {
        return GetCoreBase() ? GetCoreBase()->GetMsgPolicyStore() : nullptr;
    }

private:
    CVKAPrivilegeCore() = default;
    ~CVKAPrivilegeCore() override = default;
};
