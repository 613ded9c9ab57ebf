#include "downloads/jobs/UpdateHelperTask.h"

#include "downloads/jobs/TaskSchedulers.h"
#include "nvxvka/base/System.h"
#include "platform/Com.h"
#include "platform/Text.h"

#include <bit>
#include <cstdint>

namespace
{
constexpr const wchar_t* kOlderTasks[] = {L"NuvixUpdateHelperTask", L"NuvixUpdateHelperTask-"};
constexpr int64_t kTicksPerSecond = 10'000'000;

void ThrowUnlessValidTime(BOOL converted)
{
    if (!converted)
        throw ComError(E_INVALIDARG);
}

int64_t ToTicks(const SYSTEMTIME& time)
{
    FILETIME ticks{};
    ThrowUnlessValidTime(SystemTimeToFileTime(&time, &ticks));
    return std::bit_cast<int64_t>(ticks);
}

SYSTEMTIME FromTicks(int64_t ticks)
{
    const auto fileTime = std::bit_cast<FILETIME>(ticks);
    SYSTEMTIME time{};
    ThrowUnlessValidTime(FileTimeToSystemTime(&fileTime, &time));
    return time;
}

// Spans are reckoned in UTC, so that one across a change of the clocks keeps its length.
int64_t TicksFromNow(int seconds)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return std::bit_cast<int64_t>(now) + seconds * kTicksPerSecond;
}

SYSTEMTIME LocalTimeIn(int seconds)
{
    const SYSTEMTIME utc = FromTicks(TicksFromNow(seconds));
    SYSTEMTIME local{};
    ThrowUnlessValidTime(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
    return local;
}

bool IsLaterThan(const SYSTEMTIME& local, int secondsFromNow)
{
    SYSTEMTIME utc{};
    return TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) && ToTicks(utc) > TicksFromNow(secondsFromNow);
}

// The scheduler's objects are made for a single-threaded apartment; a thread that is in the other kind stays out.
template <typename Operation>
bool WithScheduler(Operation operation)
{
    const ComApartment apartment;
    if (!apartment.IsSingleThreaded())
        return false;
    try
    {
        const auto scheduler = IsWindowsVersionOrGreater(6, 0, 0) ? OpenTaskScheduler2() : OpenTaskScheduler1();
        return operation(*scheduler);
    }
    catch (const ComError&)
    {
        return false;
    }
}

bool RegisterWith(IScheduler& scheduler, TaskDescription task)
{
    if (task.kind < TaskKind::Once || task.kind > TaskKind::Monthly)
        return false;

    // The round trip refuses a date that is none, and fills in the day of the week.
    task.start = FromTicks(ToTicks(task.start));
    scheduler.Register(task);

    // Only now, so that a failure never leaves the user without any task.
    for (const wchar_t* older : kOlderTasks)
    {
        if (!EqualsNoCase(task.name, older) && scheduler.Exists(older))
            scheduler.Delete(older);
    }
    return true;
}
} // namespace

bool UpdateHelperTask::Create(const wchar_t* name, const wchar_t* program, const wchar_t* arguments,
                              const wchar_t* group, TaskKind kind)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return Register(name, program, arguments, group, now, kind);
}

bool UpdateHelperTask::CreateWithTrigger(const wchar_t* name, const wchar_t* program, const wchar_t* arguments,
                                         int delaySeconds)
{
    return WithScheduler([&](IScheduler& scheduler) {
        return RegisterWith(scheduler, {name, program, arguments, {}, LocalTimeIn(delaySeconds), TaskKind::Once});
    });
}

bool UpdateHelperTask::Register(const wchar_t* name, const wchar_t* program, const wchar_t* arguments,
                                const wchar_t* group, const SYSTEMTIME& start, TaskKind kind)
{
    return WithScheduler([&](IScheduler& scheduler) {
        return RegisterWith(scheduler, {name, program, arguments, group, start, kind});
    });
}

bool UpdateHelperTask::Exists(const wchar_t* name)
{
    return WithScheduler([&](IScheduler& scheduler) { return scheduler.Exists(name); });
}

bool UpdateHelperTask::Delete(const wchar_t* name)
{
    return WithScheduler([&](IScheduler& scheduler) {
        const HRESULT result = scheduler.Delete(name);
        return SUCCEEDED(result) || result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
               result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    });
}

bool UpdateHelperTask::IsNextRunLaterThan(const wchar_t* name, int seconds)
{
    return WithScheduler([&](IScheduler& scheduler) {
        const std::optional<SYSTEMTIME> next = scheduler.NextRunTime(name);
        return !next || IsLaterThan(*next, seconds);
    });
}
