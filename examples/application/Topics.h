// The application's topics, by source file.
#pragma once

#include "Report.h"

// Configuration.cpp
void ShowSwitches(Report& report, const IAppStartup& startup);
void ShowIdentity(Report& report);
void ShowFolders(Report& report);
void ShowSettings(Report& report);

// FirstLaunch.cpp
void ShowFirstLaunch(Report& report);

// Messages.cpp
void ShowMessages(Report& report);
void ShowUsageReport(Report& report);

// MessageCenter.cpp
void ShowMessageCenter(Report& report);

// Updates.cpp
void ShowUpdates(Report& report);

// Content.cpp
void ShowContentLibrary(Report& report);
