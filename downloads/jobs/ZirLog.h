// "ZIRLog.txt", in which all of a user's processes say why a job was installed, skipped or rewritten.
#pragma once

#include "CString.h"

// Appends a line, or drops it when the file cannot be had at this moment.
void ZirLogWrite(const wchar_t* text);

// Empty when there is no temporary folder.
CString GetZirLogPath();

CString FormatZirLogTime();
