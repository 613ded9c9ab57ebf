// An application DLL. It goes through what the library offers, topic by topic, and fails when an answer is missing.
#include "Topics.h"

extern "C" __declspec(dllexport) int StartApp(IAppStartup* startup)
{
    INIEnsureUserDocFilesExist();

    Report report;
    ShowSwitches(report, *startup);
    ShowIdentity(report);
    ShowFolders(report);
    ShowSettings(report);
    ShowFirstLaunch(report);
    ShowMessages(report);
    ShowUsageReport(report);
    ShowMessageCenter(report);
    ShowUpdates(report);
    ShowContentLibrary(report);
    return report.ExitCode();
}
