/*
 * Answers where the installed folders are. The configuration folder comes from the registry and
 * the language folder from the host's provider or a default; the other folders are each a leaf
 * below the folder of another getter. Asking for one therefore works out its parents on the way,
 * and each slot along the path keeps its result. An unknown parent leaves the child empty and
 * unstored, so calls made too early do no lasting harm. After a change of language,
 * INIClearLangRelProgDirCache has to be called.
 */
#include "config/PathCacheSlot.h"
#include "config/Registration.h"
#include "imports/SystemIOFS.h"
#include "NvxApplicationInfo.h"
#include "NvxBoxID.h"
#include "NvxFolders.h"

namespace
{
// The buffers are not initialised, so use them only after Read has answered true. It asks for both
// texts and fails if either is missing, so the product key also stays unknown while there is no
// configuration folder.
struct Installation
{
    wchar_t configDir[MAX_PATH];
    wchar_t productKey[MAX_PATH];

    bool Read() { return WBoxID::GetRegistryInfo(configDir, MAX_PATH, productKey, MAX_PATH) != 0; }
};
} // namespace

CString INIGetConfigDir()
{
    return g_slotOf<INIGetConfigDir>.Get([] {
        Installation installation;
        return installation.Read() ? AsFolder(installation.configDir) : std::nullopt;
    });
}

CString INIGetRegistryProductKey()
{
    // Stored as it is, without AsFolder: this is a registry path, and callers append their own
    // backslash and subkey.
    return g_slotOf<INIGetRegistryProductKey>.Get([] {
        Installation installation;
        return installation.Read() ? std::optional<CString>(installation.productKey) : std::nullopt;
    });
}

CString INIGetInstallDir() { return Installed<INIGetInstallDir>(INIGetConfigDir, L".."); }
// The leaf is a function here, which has no answer until a start-up object is registered. Until
// then this folder and those below it, such as the samples, are empty and are asked for again.
CString INIGetAppDir() { return Installed<INIGetAppDir>(INIGetInstallDir, ApplicationFolderName); }
CString INIGetLanguageDir() { return Installed<INIGetLanguageDir>(INIGetInstallDir, L"Languages"); }
CString INIGetProgramsDir() { return Installed<INIGetProgramsDir>(INIGetInstallDir, L"Programs64"); }
CString INIGetDataDir() { return Installed<INIGetDataDir>(INIGetInstallDir, L"Data"); }
CString INIGetColorDir() { return Installed<INIGetColorDir>(INIGetInstallDir, L"Color"); }
CString INIGetUserDefaultWorkspaceDir()
{
    return Installed<INIGetUserDefaultWorkspaceDir>(INIGetConfigDir, L"Workspace");
}
CString INIGetCustomDir() { return Installed<INIGetCustomDir>(INIGetInstallDir, L"Custom Data"); }
CString INIGetAppSamplesDir() { return Installed<INIGetAppSamplesDir>(INIGetAppDir, L"Samples"); }
CString INIGetFiltersDir() { return Installed<INIGetFiltersDir>(INIGetInstallDir, L"Filters64"); }
CString INIGetPluginsDir() { return Installed<INIGetPluginsDir>(INIGetInstallDir, L"Plugins64"); }
CString INIGetExtensionsDir() { return Installed<INIGetExtensionsDir>(INIGetInstallDir, L"Extensions"); }
CString INIGetMediaMgrDir() { return Installed<INIGetMediaMgrDir>(INIGetInstallDir, L"MediaFolders"); }
// Below the programs folder, not directly below the installation: C:\Suite\Programs64\Addons\.
CString INIGetAddonsDir() { return Installed<INIGetAddonsDir>(INIGetProgramsDir, L"Addons"); }
CString INIGetScriptsDir() { return Installed<INIGetScriptsDir>(INIGetInstallDir, L"Scripts"); }
CString INIGetFontsDir() { return Installed<INIGetFontsDir>(INIGetInstallDir, L"Symbols"); }
CString INIGetDBDir() { return Installed<INIGetDBDir>(INIGetInstallDir, L"Databases"); }
CString INIGetDBVDir() { return Installed<INIGetDBVDir>(INIGetDBDir, L"V2"); }
// Lies in the application's folder, so it needs the registered name. INIGetUserDefaultWorkspaceDir
// lies in the configuration folder and does not.
CString INIGetBootDefaultWorkspaceDir() { return Installed<INIGetBootDefaultWorkspaceDir>(INIGetAppDir, L"Workspace"); }
CString INIGetConnectDir() { return Installed<INIGetConnectDir>(INIGetInstallDir, L"Connect64"); }
CString INIGetWTDataDir() { return Installed<INIGetWTDataDir>(INIGetInstallDir, L"WritingTools"); }
CString INIGetWTDir() { return Installed<INIGetWTDir>(INIGetWTDataDir, L"bin64"); }

CString INIGetLangRelDir()
{
    // This getter has no slot, so the provider is asked at each call and a new language shows here
    // at once. The getters built on it keep their old answers until they are cleared.
    if (const std::optional<CString> provided = ProvidedLanguageFolder())
        return *provided;
    // The default waits for registration. Before that the empty answer keeps the children from
    // storing paths below EN while the host may still be about to inject a provider.
    return ApplicationInfo::IsInitialized() ? SystemIOFS::Path::Within(INIGetLanguageDir(), L"EN") : CString();
}

CString INIGetLangRelDataDir() { return Installed<INIGetLangRelDataDir>(INIGetLangRelDir, L"Data"); }
CString INIGetLangRelAppDir() { return Installed<INIGetLangRelAppDir>(INIGetLangRelDir, ApplicationFolderName); }
CString INIGetHelpFileAppDir() { return Installed<INIGetHelpFileAppDir>(INIGetHelpFileDir, ApplicationFolderName); }
CString INIGetLangRelCustomDir() { return Installed<INIGetLangRelCustomDir>(INIGetLangRelDir, L"Custom Data"); }
CString INIGetLangRelConfigDir() { return Installed<INIGetLangRelConfigDir>(INIGetLangRelDir, L"Config"); }
CString INIGetLangRelComponentDir() { return Installed<INIGetLangRelComponentDir>(INIGetLangRelDir, L"Components"); }
CString INIGetLangRelProgDir() { return Installed<INIGetLangRelProgDir>(INIGetLangRelDir, L"Programs"); }
CString INIGetHelpFileDir() { return Installed<INIGetHelpFileDir>(INIGetLangRelDir, L"Help"); }
CString INIGetSkinDir() { return Installed<INIGetSkinDir>(INIGetLangRelAppDir, L"Skin"); }
CString INIGetTutorDir() { return Installed<INIGetTutorDir>(INIGetLangRelDir, L"Tutorials"); }
CString INIGetLangRelTemplateDir() { return Installed<INIGetLangRelTemplateDir>(INIGetLangRelCustomDir, L"Templates"); }

// Covers every slot that hangs, directly or not, below INIGetLangRelDir. A new getter in that tree
// needs a line here, placed after its parent's: the custom folder precedes the templates, the
// application folder the skin, and the help folder its application folder.
void INIClearLangRelProgDirCache()
{
    // A parent before its children, or another thread could fill a child again from the parent's old value.
    g_slotOf<INIGetLangRelCustomDir>.Clear();
    g_slotOf<INIGetLangRelConfigDir>.Clear();
    g_slotOf<INIGetLangRelComponentDir>.Clear();
    g_slotOf<INIGetLangRelDataDir>.Clear();
    g_slotOf<INIGetLangRelAppDir>.Clear();
    g_slotOf<INIGetLangRelTemplateDir>.Clear();
    g_slotOf<INIGetLangRelProgDir>.Clear();
    g_slotOf<INIGetHelpFileDir>.Clear();
    g_slotOf<INIGetHelpFileAppDir>.Clear();
    g_slotOf<INIGetSkinDir>.Clear();
    g_slotOf<INIGetTutorDir>.Clear();
}
