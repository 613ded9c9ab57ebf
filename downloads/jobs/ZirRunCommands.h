// What a job's file says about the install. Only the download manager knows what the commands and the option mean.
#pragma once

#include "CString.h"

#include <vector>

struct CZirRunCommand
{
    CString name;
    CString param;
};

struct CZirRunCommands
{
    std::vector<CZirRunCommand> commands;
    bool silent = false;
    CString installUiPath;
    CString initialTrigger;
    CString resumptionTrigger;
    CString runOption;
};
