// A core's life: initialisation, its texts, and the layout of its caches and policy files.
#include "nvxvka/core/VKACoreBase.h"

#include "dimsgux/store/MessageWorkflow.h"
#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/FolderTrust.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/base/System.h"

using NVXVKA::CVKAPerformanceLogger;

namespace
{
constexpr wchar_t kEngineVersion[] = L"13.0.0.358";
constexpr wchar_t kDefaultLanguage[] = L"en";
constexpr wchar_t kDefaultPolicyFolder[] = LR"(Nuvix\Messages\<License>_<SourceID>)";

int CopyText(const WStringEx& text, wchar_t* buffer, int* length)
{
    return CopyReportingLength(text, buffer, length) ? kVkaSuccess : kVkaBufferTooSmall;
}

// Empty when the folder would lie beside this library, and the library's own path cannot be had.
WStringEx FindLanguageFolder(const wchar_t* pathOrName)
{
    if (!IsNullOrEmpty(pathOrName) && FolderExists(pathOrName))
        return WithTrailingBackslash(pathOrName);
    const WStringEx library = GetEngineModulePath();
    return library.IsEmpty() ? library : WithTrailingBackslash(FolderOf(library) + OrEmpty(pathOrName));
}
} // namespace

Owned<WVKACoreBase> WVKACoreBase::Create(WVKACoreMap& map) { return Owned<WVKACoreBase>(new WVKACoreBase(map)); }

WVKACoreBase::WVKACoreBase(WVKACoreMap& map) : m_map(map)
{
    m_tokenReplacer.SetValueProvider(this);
    SetNextProvider(&m_plugIns);
}

void WVKACoreBase::Release() noexcept { delete this; }

bool WVKACoreBase::Init(const CoreInitValues& values, IVKA_UIBase* ui)
{
    const CVKAPerformanceLogger timer(L"WVKB:init1");
    m_languageFolder = FindLanguageFolder(values.languageFolder);
    if (m_languageFolder.IsEmpty())
        return false;

    ReadProduct(values.registryPath, values.installFolder);
    return StartUp(ui, values.resourceModule);
}

bool WVKACoreBase::Init(WVKACoreBase* mainCore, const RuntimeCoreValues& values, IVKA_UIBase* ui)
{
    const CVKAPerformanceLogger timer(L"WVKB:init3");
    if (!mainCore || !values.dataFileName || !mainCore->GetUIBase())
        return false;

    Log(LogLevel::Verbose, L"WVKACoreBase::Init: m_strRegPathName = %s", values.registryPath);
    m_languageFolder = mainCore->LanguageFolder();
    ReadProduct(values.registryPath, values.installFolder);
    return StartUp(ui, FileNameOf(mainCore->GetUIBase()->GetResourceDllPath()));
}

void WVKACoreBase::ReadProduct(const wchar_t* registryPath, const wchar_t* installFolder)
{
    m_strRegPathName = registryPath;
    m_installFolder = IsNullOrEmpty(installFolder) ? FolderOf(GetModulePath()) : WithTrailingBackslash(installFolder);
    m_license = Setting(HKEY_LOCAL_MACHINE, L"License");
    m_productId = Setting(HKEY_LOCAL_MACHINE, L"ProductID");
    m_languageCode = Setting(HKEY_LOCAL_MACHINE, L"DefaultLang");
    if (m_languageCode.IsEmpty())
        m_languageCode = kDefaultLanguage;
}

bool WVKACoreBase::StartUp(IVKA_UIBase* ui, const wchar_t* resourceModule)
{
    SetServerDataValue(L"vkaversion", kEngineVersion);
    Log(LogLevel::Normal, L"VKA version : %s", kEngineVersion);

    // A product without its resource DLL shows no dialogs, but everything else works.
    m_ui = ui;
    if (m_ui)
        m_ui->Initialize(m_languageFolder, resourceModule, &m_map);

    const CVKAPerformanceLogger timer(L"WVKB:genin");
    RecordLaunchTime();
    m_workflow.reset(NVXVKA::WMessageWorkflow::Create());
    InitMessageStorage();
    return LoadMessagePolicy() && m_plugIns.Init(m_strRegPathName, m_installFolder, m_license);
}

WStringEx WVKACoreBase::Setting(HKEY root, const wchar_t* name) const
{
    return m_strRegPathName.IsEmpty() ? WStringEx() : RegReadValue(root, m_strRegPathName, name);
}

// Without a key the value would land in the root of the user's registry.
bool WVKACoreBase::SetUserNumber(const WStringEx& key, const wchar_t* name, DWORD value)
{
    return !key.IsEmpty() && RegSetDWordValue(HKEY_CURRENT_USER, key, name, value);
}

int WVKACoreBase::SetParentCore(IVKACore* parent, const wchar_t* /*key*/)
{
    m_parent = parent == this ? nullptr : dynamic_cast<WVKACoreBase*>(parent);
    return kVkaSuccess;
}

const WVKACoreBase& WVKACoreBase::ParentOrSelf() const noexcept
{
    const WVKACoreBase* const parent = m_parent;
    return parent ? *parent : *this;
}

WStringEx WVKACoreBase::LanguageCode() const
{
    const std::lock_guard lock(m_mutex);
    return m_languageCode;
}

WStringEx WVKACoreBase::ProductTitle() const
{
    const std::lock_guard lock(m_mutex);
    return m_productTitle;
}

int WVKACoreBase::GetRegPathName(wchar_t* buffer, int* length) const
{
    return CopyText(m_strRegPathName, buffer, length);
}

int WVKACoreBase::GetInstallFolder(wchar_t* buffer, int* length) const
{
    return CopyText(m_installFolder, buffer, length);
}

int WVKACoreBase::GetLanguageFolder(wchar_t* buffer, int* length) const
{
    return CopyText(m_languageFolder, buffer, length);
}

int WVKACoreBase::GetLicenseName(wchar_t* buffer, int* length) const { return CopyText(m_license, buffer, length); }

int WVKACoreBase::GetProductId(wchar_t* buffer, int* length) const { return CopyText(m_productId, buffer, length); }

bool WVKACoreBase::GetProductTitle(wchar_t* buffer, int* length) const
{
    const WStringEx title = ProductTitle();
    return CopyReportingLength(title, buffer, length) && !title.IsEmpty();
}

int WVKACoreBase::SetProductTitle(const wchar_t* title, const wchar_t* /*key*/)
{
    const std::lock_guard lock(m_mutex);
    m_productTitle = title;
    return kVkaSuccess;
}

int WVKACoreBase::SetLanguage(const wchar_t* languageCode)
{
    WStringEx code = Setting(HKEY_LOCAL_MACHINE, L"DefaultLang");
    if (code.IsEmpty())
        code = languageCode;
    code.MakeLower();
    {
        const std::lock_guard lock(m_mutex);
        m_languageCode = std::move(code);
    }
    InitMessageStorage();
    return kVkaSuccess;
}

void WVKACoreBase::InitMessageStorage()
{
    const std::lock_guard lock(m_layoutMutex);
    m_storage.Init(m_strRegPathName, m_tokenReplacer);
    if (m_workflow)
        m_workflow->SetBasePath(m_storage.GetWorkflowFolderOrCommon());
}

bool WVKACoreBase::LoadMessagePolicy()
{
    m_policy.SetModulePolicyFolder(m_installFolder);
    m_policy.SetPolicyFolder(PolicyFolderIn(GetCommonAppDataFolder()));
    // The user's choices count only from a folder that nobody else could have written.
    const WStringEx userFolder = PolicyFolderIn(GetAppDataFolder());
    m_policy.SetSecondPolicyFolder(SecureUserFolder(userFolder) ? userFolder : WStringEx());
    if (m_workflow)
        m_policy.SetAssetPolicyFile(m_workflow->LocateAsset(L"message_policy"));
    return m_policy.Load();
}

WStringEx WVKACoreBase::PolicyFolderIn(const WStringEx& root) const
{
    // Without its root the folder would be taken relative to the working folder.
    if (root.IsEmpty())
        return {};
    const WStringEx configured = Setting(HKEY_LOCAL_MACHINE, L"PolicyFolder");
    const WStringEx folder = JoinPath(root, configured.IsEmpty() ? kDefaultPolicyFolder : configured.GetString());
    return m_tokenReplacer.ReplaceTokens(WithTrailingBackslash(folder));
}

bool WVKACoreBase::GetMessagePolicyOption(const wchar_t* name, wchar_t* buffer, int* length)
{
    return m_policy.GetPolicy(name, buffer, length);
}

bool WVKACoreBase::SetMessagePolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide)
{
    return m_policy.SetPolicyScoped(name, value, machineWide);
}

void WVKACoreBase::SetServerDataValue(const wchar_t* name, const wchar_t* value)
{
    ::SetServerDataValue(m_strRegPathName, name, value);
}
