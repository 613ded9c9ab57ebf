#include "nvxvka/core/VKACore.h"

#include "interfaces/IMessageData.h"
#include "nvxvka/base/Guarded.h"

bool WVKACore::Initialize(const CoreInitValues& values)
{
    if (m_engine || m_ui)
        return true;
    return Guarded(false, [&] {
        m_ui = CreateUIObject();
        m_engine = CreateVKACoreMap();
        return m_engine->Init(values, m_ui);
    });
}

void WVKACore::Release() noexcept
{
    if (m_engine)
        Guarded([&] { m_engine->Disconnect(); });
    DropHolder();
}

void WVKACore::DropHolder() noexcept
{
    if (--m_holders == 0)
        delete this;
}

// Null when memory has run out, which the map refuses.
ComPtr<IVKA_UIBase> WVKACore::CreateSecondaryUI() const
{
    return Guarded(nullptr, [&] {
        ComPtr<IVKA_UIBase> ui = CreateUIObject();
        ui->SetMessageData(m_ui->GetMessageData());
        return ui;
    });
}

bool WVKACore::AddSecondaryCore(const wchar_t* key, const CoreInitValues& values)
{
    return m_engine && !IsNullOrEmpty(key) && CreateSecondaryCore(key, values, CreateSecondaryUI());
}

bool WVKACore::AddSecondaryCoreRT(const wchar_t* key, const RuntimeCoreValues& values)
{
    return m_engine && !IsNullOrEmpty(key) && CreateSecondaryCoreRT(key, values, CreateSecondaryUI());
}

int WVKACore::SetLanguage(const wchar_t* languageCode)
{
    const int result = m_engine ? m_engine->SetLanguage(languageCode) : kVkaFailure;

    // The manifest names the language, and messages are targeted by it.
    Guarded([&] {
        if (IMessageData* messageData = m_ui ? m_ui->GetMessageData() : nullptr)
            messageData->RefreshProductManifest();
    });
    return result;
}

bool WVKACore::Init(const CoreInitValues& values, IVKA_UIBase* ui) { return m_engine && m_engine->Init(values, ui); }

bool WVKACore::CreateSecondaryCore(const wchar_t* key, const CoreInitValues& values, IVKA_UIBase* ui)
{
    return m_engine && m_engine->CreateSecondaryCore(key, values, ui);
}

bool WVKACore::CreateSecondaryCoreRT(const wchar_t* key, const RuntimeCoreValues& values, IVKA_UIBase* ui)
{
    return m_engine && m_engine->CreateSecondaryCoreRT(key, values, ui);
}

int WVKACore::ShowLicenseAgreement(const wchar_t* key, HWND parent)
{
    return m_engine ? m_engine->ShowLicenseAgreement(key, parent) : kVkaFailure;
}

int WVKACore::InvokeVKA_UI(unsigned kind, const wchar_t* key, void* context)
{
    return m_engine ? m_engine->InvokeVKA_UI(kind, key, context) : kVkaFailure;
}

int WVKACore::ShowWizard(WizardKind kind, const wchar_t* key, HWND parent)
{
    return m_engine ? m_engine->ShowWizard(kind, key, parent) : kVkaFailure;
}

bool WVKACore::ReplaceTokens(wchar_t* buffer, int* length, const wchar_t* key)
{
    return m_engine && m_engine->ReplaceTokens(buffer, length, key);
}

int WVKACore::SetParentCore(IVKACore* parent, const wchar_t* key)
{
    return m_engine ? m_engine->SetParentCore(parent, key) : kVkaFailure;
}

int WVKACore::SetProductTitle(const wchar_t* title, const wchar_t* key)
{
    return m_engine ? m_engine->SetProductTitle(title, key) : kVkaFailure;
}

int WVKACore::TrackFeatureUsage(const wchar_t* feature)
{
    return m_engine ? m_engine->TrackFeatureUsage(feature) : kVkaFailure;
}

bool WVKACore::GetMessagePolicyOption(const wchar_t* name, wchar_t* buffer, int* length)
{
    return m_engine && m_engine->GetMessagePolicyOption(name, buffer, length);
}

bool WVKACore::SetMessagePolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide)
{
    return m_engine && m_engine->SetMessagePolicyOption(name, value, machineWide);
}

int WVKACore::VKAHtmlBrowse(const wchar_t* key, const wchar_t* url, unsigned height, unsigned width, HWND parent)
{
    return m_engine ? m_engine->VKAHtmlBrowse(key, url, height, width, parent) : kVkaFailure;
}

int WVKACore::ShowVKADialog(const wchar_t* key, const wchar_t* page, INT_PTR* modalResult, HWND parent)
{
    return m_engine ? m_engine->ShowVKADialog(key, page, modalResult, parent) : kVkaFailure;
}

int WVKACore::ShowTermsOfService(const wchar_t* key)
{
    return m_engine ? m_engine->ShowTermsOfService(key) : kVkaFailure;
}

int WVKACore::SignInUser(const wchar_t* userId, const wchar_t* password, int* errorCode)
{
    return m_engine ? m_engine->SignInUser(userId, password, errorCode) : kVkaFailure;
}

const HANDLE* WVKACore::GetZIRHandle() { return m_engine ? m_engine->GetZIRHandle() : nullptr; }

Owned<CVKAPrivilegeCore> CVKAPrivilegeCore::Create() { return Owned<CVKAPrivilegeCore>(new CVKAPrivilegeCore); }

std::shared_ptr<CVKAPrivilegeCore> CVKAPrivilegeCore::KeepAlive()
{
    AddHolder();
    return {this, [](CVKAPrivilegeCore* core) { core->DropHolder(); }};
}
