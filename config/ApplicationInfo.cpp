/*
 * Keeps what the host registers for the whole process: the start-up object, the shutdown flag and
 * the language folder provider. The start-up pointer and the flags are atomics, while the provider
 * is a shared pointer behind a reader-writer lock. Until SetAppInfo has run, AppStartup and
 * Settings throw a CString, whereas ApplicationFolderName answers nullopt so that the path getters
 * may ask early.
 */
#include "config/Registration.h"
#include "config/Resources.h"
#include "imports/ThreadLock.h"
#include "NvxApplicationInfo.h"

#include <atomic>

namespace
{
using LanguageFolderProvider = std::function<int(CString&)>;

class AppShutdown final : public IAppShutdown
{
public:
    bool IsShuttingDown() override { return m_shuttingDown; }
    void SetShuttingDown(bool shuttingDown) override { m_shuttingDown = shuttingDown; }

private:
    std::atomic<bool> m_shuttingDown = false;
};

// The provider's code, its destructor included, may be the application DLL's, and that is unloaded before we are. So
// the last provider is never destroyed.
union KeptProvider {
    // Constexpr, so g_kept is ready before any dynamic initialiser runs.
    constexpr KeptProvider() : provider() {}
    ~KeptProvider() {}

    std::shared_ptr<const LanguageFolderProvider> provider;
};

std::atomic<IAppStartup*> g_startup;
// ForgetStartup leaves this set, so IsInitialized stays true after the start-up object has gone.
std::atomic<bool> g_everRegistered;
AppShutdown g_shutdown;

NvxUtils::ThreadLock g_providerLock;
KeptProvider g_kept;

std::shared_ptr<const LanguageFolderProvider> CurrentProvider()
{
    // The copy made under the lock holds a reference, so the provider can be called later even if
    // it is replaced meanwhile.
    const NvxUtils::ReadLock lock(g_providerLock);
    return g_kept.provider;
}
} // namespace

void SetAppInfo(IAppStartup& startup, const IAppStartupInit&)
{
    g_startup = &startup;
    g_everRegistered = true;
}

void ForgetStartup(IAppStartup& startup) noexcept
{
    IAppStartup* expected = &startup;
    // Clears the pointer only if it still names this object. If B was registered after A,
    // forgetting A leaves B in place.
    g_startup.compare_exchange_strong(expected, nullptr);
}

bool ApplicationInfo::IsInitialized() { return g_everRegistered; }

IAppStartup& ApplicationInfo::AppStartup()
{
    // Read once, so that the test and the dereference see the same pointer.
    IAppStartup* startup = g_startup;
    if (!startup)
        throw CString(L"No application start-up object is registered");
    return *startup;
}

IAppStartupInit& ApplicationInfo::Settings() { return AppStartup().AppStartupInit(); }

IResources& ApplicationInfo::Resources()
{
    static ::Resources resources;
    return resources;
}

IAppShutdown& ApplicationInfo::AppShutdown() { return g_shutdown; }

std::optional<CString> ApplicationFolderName()
{
    IAppStartup* startup = g_startup;
    if (!startup)
        return std::nullopt;
    return startup->AppStartupInit().GetApplicationFolderName();
}

void NvxConfig::InjectDependencies(NvxUtlDependencies dependencies)
{
    // Declared before the lock, hence destroyed after the lock is released. It stays null for an
    // empty function, which withdraws the earlier provider.
    std::shared_ptr<const LanguageFolderProvider> provider;
    if (dependencies.languageFolderProvider)
        provider = std::make_shared<LanguageFolderProvider>(std::move(dependencies.languageFolderProvider));

    // Swapped, so that the old provider's destructor runs outside the lock.
    const NvxUtils::WriteLock lock(g_providerLock);
    g_kept.provider.swap(provider);
}

std::optional<CString> ProvidedLanguageFolder()
{
    CString folder;
    const auto provider = CurrentProvider();
    // Called with no lock held. A result of 0 means that there is no folder.
    if (!provider || (*provider)(folder) == 0)
        return std::nullopt;
    return folder;
}
