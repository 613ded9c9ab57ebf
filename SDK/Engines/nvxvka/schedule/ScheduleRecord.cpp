#include "nvxvka/schedule/ScheduleRecord.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kNoInterval = 0xFFFF;

constexpr struct
{
    const wchar_t* countKind;
    const wchar_t* event;
    ScheduleRule rule;
} kRecurringRules[] = {
    {L"launches", L"startup", ScheduleRule::LaunchesAtStart},
    {L"launches", L"exit", ScheduleRule::LaunchesAtExit},
    {L"days", L"startup", ScheduleRule::DaysAtStart},
    {L"days", L"exit", ScheduleRule::DaysAtExit},
};

bool Is(const wchar_t* word, const wchar_t* expected) noexcept { return EqualsNoCase(OrEmpty(word), expected); }
} // namespace

RecordBuffer MakeTimeRecord(int stage, ScheduleRule kind, int interval, ScheduleUnit unit, int amount)
{
    const ScheduleRecord record{static_cast<std::uint16_t>(stage), kind, static_cast<std::int16_t>(interval), amount,
                                unit};
    WVKADataIter builder;
    builder.Append(&record, RecordKind::Schedule);
    return builder.GetBuffer();
}

RecordBuffer MakeDailyRecord()
{
    return MakeTimeRecord(kDefaultStage, ScheduleRule::DaysAtStart, 1, ScheduleUnit::Launches, kNoAmount);
}

RecordBuffer ParseDisplayScheduleRule(int stage, const wchar_t* rule, const wchar_t* number, const wchar_t* countKind,
                                      const wchar_t* endKind, const wchar_t* endNumber, const wchar_t* event)
{
    const int count = _wtoi(OrEmpty(number));
    if (Is(rule, L"delay_for"))
    {
        const ScheduleUnit unit = Is(countKind, L"days") ? ScheduleUnit::Days : ScheduleUnit::Launches;
        return MakeTimeRecord(stage, ScheduleRule::Delay, kNoInterval, unit, count);
    }
    if (!Is(rule, L"display_every"))
        return {};

    const ScheduleUnit unit = Is(endKind, L"end_after_days") ? ScheduleUnit::Days : ScheduleUnit::Launches;
    const int amount = IsNullOrEmpty(endNumber) ? kNoAmount : _wtoi(endNumber);
    for (const auto& recurring : kRecurringRules)
    {
        if (Is(countKind, recurring.countKind) && Is(event, recurring.event))
            return MakeTimeRecord(stage, recurring.rule, count, unit, amount);
    }
    return {};
}

bool PackFourCharFields(ScheduleIds& ids, const char* scheduleId, const char* launchId, const char* startId) noexcept
{
    ids = {};
    char* field = ids.data();
    for (const char* id : {scheduleId, launchId, startId})
    {
        if (id)
            std::copy_n(id, strnlen(id, kScheduleIdLength), field);
        field += kScheduleIdLength;
    }
    return true;
}
