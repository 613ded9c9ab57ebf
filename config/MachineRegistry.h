// What an installer left under HKEY_LOCAL_MACHINE.
#pragma once

#include "CString.h"

// A string value of at most MAX_PATH characters, not expanded. Empty for any other value, and for an empty key path.
CString ReadMachineString(const CString& keyPath, const wchar_t* name);

// The same, but a value that was not stored as whole characters with a terminator is empty too.
CString ReadTerminatedMachineString(const CString& keyPath, const wchar_t* name);
