// Which cores each operation goes to. The host's calls arrive here, so this is where exceptions stop.
#include "nvxvka/core/VKACoreMap.h"

#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"

template <typename Operation>
int WVKACoreMap::Route(const wchar_t* key, Operation operation) const
{
    return Guarded(kVkaFailure, [&]() -> int {
        WVKACoreBase* const core = FindCore(key);
        return core ? operation(*core) : kVkaNoSuchCore;
    });
}

template <typename Operation>
int WVKACoreMap::TryEachCore(Operation operation) const
{
    return Guarded(kVkaFailure, [&] {
        int result = kVkaFailure;
        for (WVKACoreBase* core : GetAllCores())
        {
            result = operation(*core);
            if (result == kVkaSuccess)
                break;
        }
        return result;
    });
}

int WVKACoreMap::ShowLicenseAgreement(const wchar_t* key, HWND parent)
{
    return Route(key, [&](WVKACoreBase& core) { return core.ShowLicenseAgreement(key, parent); });
}

int WVKACoreMap::InvokeVKA_UI(unsigned kind, const wchar_t* key, void* context)
{
    const int result = Route(key, [&](WVKACoreBase& core) { return core.InvokeVKA_UI(kind, key, context); });
    Log(LogLevel::Verbose, L"WVKACoreMap::InvokeVKA_UI - return value: %d", result);
    return result;
}

int WVKACoreMap::ShowWizard(WizardKind kind, const wchar_t* key, HWND parent)
{
    return Route(key, [&](WVKACoreBase& core) { return core.ShowWizard(kind, key, parent); });
}

int WVKACoreMap::SetParentCore(IVKACore* parent, const wchar_t* key)
{
    return Route(key, [&](WVKACoreBase& core) { return core.SetParentCore(parent, key); });
}

int WVKACoreMap::SetProductTitle(const wchar_t* title, const wchar_t* key)
{
    return Route(key, [&](WVKACoreBase& core) { return core.SetProductTitle(title, key); });
}

int WVKACoreMap::TrackFeatureUsage(const wchar_t* feature)
{
    return Route(nullptr, [&](WVKACoreBase& core) { return core.TrackFeatureUsage(feature); });
}

int WVKACoreMap::VKAHtmlBrowse(const wchar_t* key, const wchar_t* url, unsigned height, unsigned width, HWND parent)
{
    return Route(key, [&](WVKACoreBase& core) { return core.VKAHtmlBrowse(key, url, height, width, parent); });
}

int WVKACoreMap::ShowVKADialog(const wchar_t* key, const wchar_t* page, INT_PTR* modalResult, HWND parent)
{
    return Route(key, [&](WVKACoreBase& core) { return core.ShowVKADialog(key, page, modalResult, parent); });
}

int WVKACoreMap::GetProductId(wchar_t* buffer, int* length, const wchar_t* key) const
{
    return Route(key, [&](WVKACoreBase& core) { return core.GetProductId(buffer, length); });
}

int WVKACoreMap::ShowTermsOfService(const wchar_t* key)
{
    return m_mainCore ? m_mainCore->ShowTermsOfService(key) : kVkaSuccess;
}

const HANDLE* WVKACoreMap::GetZIRHandle() { return m_mainCore ? m_mainCore->GetZIRHandle() : nullptr; }

bool WVKACoreMap::ReplaceTokens(wchar_t* buffer, int* length, const wchar_t* key)
{
    return Guarded(false, [&] {
        WVKACoreBase* core = FindCoreByLicense(key);
        if (!core)
            core = FindCore(key);
        return core && core->ReplaceTokens(buffer, length, key);
    });
}

int WVKACoreMap::ShowWizardForProduct(WizardKind kind, const wchar_t* license, HWND parent)
{
    return Guarded(kVkaFailure, [&]() -> int {
        WVKACoreBase* const core = FindCoreByLicense(license);
        return core ? core->ShowWizard(kind, nullptr, parent) : kVkaFailure;
    });
}

int WVKACoreMap::SetLanguage(const wchar_t* languageCode)
{
    return Guarded(kVkaFailure, [&] {
        for (WVKACoreBase* core : GetAllCores())
            core->SetLanguage(languageCode);
        return kVkaSuccess;
    });
}

bool WVKACoreMap::GetMessagePolicyOption(const wchar_t* name, wchar_t* buffer, int* length)
{
    return Guarded(false, [&] { return m_mainCore && m_mainCore->GetMessagePolicyOption(name, buffer, length); });
}

bool WVKACoreMap::SetMessagePolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide)
{
    return Guarded(false, [&] {
        const bool written = m_mainCore && m_mainCore->SetMessagePolicyOption(name, value, machineWide);
        for (const auto& [key, core] : GetCoreTable())
            core->SetMessagePolicyOption(name, value, machineWide);
        return written;
    });
}

int WVKACoreMap::SignInUser(const wchar_t* userId, const wchar_t* password, int* errorCode)
{
    return TryEachCore([&](WVKACoreBase& core) { return core.SignInUser(userId, password, errorCode); });
}

int WVKACoreMap::ReportTermsAccepted()
{
    return TryEachCore([](WVKACoreBase& core) { return core.ReportTermsAccepted(); });
}

bool WVKACoreMap::AuthenticateProfile(const Credentials& credentials, int* errorCode)
{
    return Guarded(false, [&] {
        for (WVKACoreBase* core : GetAllCores())
        {
            if (!core->AuthenticateProfile(credentials, errorCode))
                return false;
        }
        return m_mainCore != nullptr;
    });
}

int WVKACoreMap::CreateAccount(const NewAccount& account)
{
    return Guarded(kVkaFailure, [&] {
        int result = kVkaFailure;
        for (const auto& [key, core] : GetCoreTable())
        {
            result = core->CreateAccount(account);
            if (result != kVkaSuccess)
                break;
        }
        return result;
    });
}

int WVKACoreMap::RejectTermsOfService()
{
    return Guarded(kVkaFailure, [&] {
        for (WVKACoreBase* core : GetAllCores())
            core->RejectTermsOfService();
        return m_mainCore ? kVkaSuccess : kVkaFailure;
    });
}
