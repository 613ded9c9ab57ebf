// The two generations of the Task Scheduler behind one face.
#pragma once

#include "CString.h"
#include "downloads/jobs/UpdateHelperTask.h"

#include <algorithm>
#include <memory>
#include <optional>

struct TaskDescription
{
    static constexpr WORD kAllMonths = 0xFFF;
    static constexpr WORD kLastDayOfEveryMonth = 28;

    CString name;
    CString program;
    CString arguments;
    CString group;
    SYSTEMTIME start{}; // local, with its day of the week
    TaskKind kind = TaskKind::Once;

    WORD DayOfWeekBit() const { return static_cast<WORD>(1 << start.wDayOfWeek); }
    DWORD DayOfMonthBit() const { return DWORD{1} << (std::min(start.wDay, kLastDayOfEveryMonth) - 1); }
};

// A connection to the scheduler, for the apartment that opened it. What fails throws ComError.
class IScheduler
{
public:
    virtual ~IScheduler() = default;

    virtual void Register(const TaskDescription& task) = 0;

    // False, too, when that cannot be found out.
    virtual bool Exists(const CString& name) = 0;

    // The scheduler's own result, since some failures only say that there is no such task.
    virtual HRESULT Delete(const CString& name) = 0;

    // In local time. There is none for a missing task, nor for one that version 1.0 reports as disabled.
    virtual std::optional<SYSTEMTIME> NextRunTime(const CString& name) = 0;
};

std::unique_ptr<IScheduler> OpenTaskScheduler1();
std::unique_ptr<IScheduler> OpenTaskScheduler2();
