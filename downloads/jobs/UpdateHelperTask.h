#pragma once

#include <windows.h>

inline constexpr wchar_t kUpdateHelperCoreTask[] = L"NuvixUpdateHelperTaskCore";

// Weekly and monthly tasks repeat on the day of their start; a day after the 28th counts as the 28th, which every
// month has.
enum class TaskKind
{
    Once = 0,
    Daily = 1,
    Weekly = 2,
    Monthly = 3
};

// The scheduled task that runs the update helper, through Task Scheduler 2.0, or 1.0 before Windows 6.0. Every
// operation initialises COM for itself, blocks for the scheduler's answer, and is false on any failure, as on a thread
// that is in a multithreaded apartment.
class UpdateHelperTask
{
public:
    // Registers a task that starts now. The group may be null.
    static bool Create(const wchar_t* name, const wchar_t* program, const wchar_t* arguments, const wchar_t* group,
                       TaskKind kind);

    // Registers a task that runs once, after a delay.
    static bool CreateWithTrigger(const wchar_t* name, const wchar_t* program, const wchar_t* arguments,
                                  int delaySeconds);

    // Creates or replaces a task that starts at a local time, and removes the helper's tasks of earlier releases.
    // With Task Scheduler 2.0 a failure leaves every task as it was.
    static bool Register(const wchar_t* name, const wchar_t* program, const wchar_t* arguments, const wchar_t* group,
                         const SYSTEMTIME& start, TaskKind kind);

    // Letter case does not matter. Always false with Task Scheduler 1.0.
    static bool Exists(const wchar_t* name);

    // True when the task is gone, or never was there.
    static bool Delete(const wchar_t* name);
    static bool DeleteCoreTask() { return Delete(kUpdateHelperCoreTask); }

    // Whether more than so many seconds will pass before the task next runs, which holds for a missing task too.
    static bool IsNextRunLaterThan(const wchar_t* name, int seconds);
};

// Whether the "Schedule" service runs or could be told to start. It is not waited for.
bool EnsureScheduleServiceRunning();
