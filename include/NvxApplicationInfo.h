// What any code in the process may ask about the running application. Any thread may call these functions.
#pragma once

#include "CString.h"
#include "NvxStartup.h"

#include <functional>

// The application's versions in the user's language.
struct IResources
{
    // The host's version B or A: all four numbers, or only the first. The library owns the text and keeps it from the
    // time that the full one is not empty. Throws as ApplicationInfo::Settings does.
    virtual const wchar_t* GetVersionTextB(bool full) = 0;
    virtual const wchar_t* GetVersionTextA(bool full) = 0;

    // The installed service pack and hot patch; empty when there is neither.
    virtual CString GetUpdateLevelText() = 0;

protected:
    ~IResources() = default;
};

struct IAppShutdown
{
    // What was last set; false at first.
    virtual bool IsShuttingDown() = 0;

    // Tells the rest of the process that the application is going down, or that it is not after all.
    virtual void SetShuttingDown(bool shuttingDown) = 0;

protected:
    ~IAppShutdown() = default;
};

class NVX_API ApplicationInfo
{
public:
    // Whether a start-up object has been registered, by Run or by SetAppInfo. Once true, it stays true.
    static bool IsInitialized();

    // The registered object, and the host's settings behind it; both are the host's. They throw a CString when nothing
    // has been registered, or when the BaseAppStartup that was has been destroyed.
    static IAppStartup& AppStartup();
    static IAppStartupInit& Settings();

    // The process's version texts and its shutting-down flag, which the library owns.
    static IResources& Resources();
    static IAppShutdown& AppShutdown();
};

// Registers the start-up object of a host that does not call Run, in place of any other. It stays the host's. The
// settings are always taken from the start-up object, not from init.
NVX_API void SetAppInfo(IAppStartup& startup, const IAppStartupInit& init);

namespace NvxConfig
{
struct NvxUtlDependencies
{
    // Puts the folder of the user's language into its argument and answers non-zero, or answers 0 to leave the choice
    // to the library. It is called on whichever thread asks for a language-relative folder.
    std::function<int(CString&)> languageFolderProvider;
};

// Replaces the provider; an empty one restores the default. Folders already answered stay as they are until
// INIClearLangRelProgDirCache. The library keeps the provider until it is replaced, so a module that is unloaded while
// the process goes on asking for folders takes its provider back first.
NVX_API void InjectDependencies(NvxUtlDependencies dependencies);
} // namespace NvxConfig
