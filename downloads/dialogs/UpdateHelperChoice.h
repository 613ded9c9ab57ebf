// How often the suite's update helper, a program of its own, is to look for updates, and for which products.
#pragma once

#include "CString.h"

#include <windows.h>

// The numbers are those of the opt-in page and of the registry. A page may send others.
enum class ZptFrequency : DWORD
{
    Never = 0,
    Daily = 1,
    Weekly = 2,
    Monthly = 3
};

// The name under which the opt-in page is told the frequency, and stores the user's choice.
inline constexpr wchar_t kZptFrequencyParameter[] = L"zptoptval";

bool IsZptInstalled();

// Whether the helper leaves this product out. Excluding it does not touch the task, which serves the others too.
bool IsTrayExcluded(const CString& licenseId);
bool SetTrayExclude(const CString& licenseId);

// The user's last choice. The value is left alone when there is none.
bool GetZptUpdateFrequency(ZptFrequency& frequency);
bool SetZptUpdateFrequency(ZptFrequency frequency);

// Creates, replaces or, for Never, deletes the helper's task. That takes elevation: a process without it asks the shell
// to start the helper elevated, and answers whether it was started.
bool ScheduleZptTask(const CString& helperPath, ZptFrequency frequency);

// Takes the product in again and schedules the helper. The frequency is recorded only when that has succeeded.
bool ApplyUpdateHelperChoice(const CString& licenseId, const CString& sourceId, ZptFrequency frequency);
