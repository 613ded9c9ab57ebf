// What the library knows about the start and the product.
#include "Topics.h"

// Flags go through ShowFlag, for which yes and no are both good answers, so no switch can make the
// run fail.
void ShowSwitches(Report& report, const IAppStartup& startup)
{
    report.Heading("Switches");
    report.ShowFlag("user mode", startup.IsUserMode());
    report.ShowFlag("no splash", startup.IsNoSplash());
    report.ShowFlag("automation", startup.IsAutomation());
    report.ShowFlag("embedding", startup.IsEmbedding());
    report.ShowFlag("print and exit", startup.IsPrintAndExit());
    report.ShowFlag("DDE", startup.IsDDE());
}

// Each text goes through Show, so one that comes back empty is printed as FAILED and turns the
// exit code into 1.
void ShowIdentity(Report& report)
{
    report.Heading("Identity");
    report.Show("box", WBoxID::GetBoxName());
    report.Show("suite", WBoxID::GetUISuiteTitle());
    report.Show("registry key", WBoxID::GetProductRegistryKey());
    report.Show("copyright", WBoxID::GetCopyrightInfo());
    report.Show("version", ApplicationInfo::Resources().GetVersionTextA(true));
    report.Show("updates", ApplicationInfo::Resources().GetUpdateLevelText());
    report.Show("skin name", GetAppSkinSettingData().GetAppUIName());
}

// Only an empty path counts as a failure here. Whether the folder exists on disk is not looked at.
void ShowFolders(Report& report)
{
    report.Heading("Folders");
    report.Show("installation", INIGetInstallDir());
    report.Show("language data", INIGetLangRelDataDir());
    report.Show("user's presets", GetUserProfilePresetsDir());
    report.Show("user's documents", GetUserDocumentsNuvixSuiteDir());
    report.Show("all users", GetCommonProfileNuvixGraphicDir());
    report.Show("databases", GetUserProfileNuvixDBDir());
    report.Show("their hash", GetUserProfileNuvixDBDirHash());
}

void ShowSettings(Report& report)
{
    report.Heading("Settings");
    report.Show("INI file", INIGetCommonIniFile());

    // This unit comes with the product, and reaches the user's file on first use.
    wchar_t unit[64] = L"";
    // Goes in as the buffer's capacity, 64 characters. The buffer starts out empty, so a call that
    // leaves it untouched ends as a failure in Show.
    int size = ARRAYSIZE(unit);
    INIGetCustomUnit(0, unit, &size);
    report.Show("first custom unit", unit);
    // The flag is read back only once the write has succeeded, and has to come back as 0.
    report.Check("storing a setting", INIWriteScanCloseDlgFlag(0) && INIGetScanCloseDlgFlag() == 0);
}
