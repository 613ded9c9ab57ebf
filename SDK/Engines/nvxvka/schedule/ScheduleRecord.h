// The rules that a display schedule is made of, and the ids that say where it is kept.
#pragma once

#include "nvxvka/schedule/VKADataIter.h"

#include <array>

// A stored record may hold any other number; such a record never applies.
enum class ScheduleRule : std::uint16_t
{
    LaunchesAtStart = 0,
    DaysAtStart = 1,
    Delay = 2,
    LaunchesAtExit = 3,
    DaysAtExit = 4,
    LaunchesAtFirstInstanceStart = 5,
    LaunchesAtLastInstanceExit = 6,
};

enum class ScheduleUnit : std::uint16_t
{
    Launches = 0,
    Days = 1,
};

// The one stage that the engine's own schedules have.
inline constexpr int kDefaultStage = 1;
inline constexpr int kNoAmount = -1;

#pragma pack(push, 1)
struct ScheduleRecord
{
    std::uint16_t stage;
    ScheduleRule rule;
    std::int16_t interval; // every so many launches or days
    std::int32_t amount;   // how long a delay lasts, or when a recurring rule ends
    ScheduleUnit unit;     // of the amount

    // "None" is also found written as a 16-bit -1.
    bool HasAmount() const noexcept { return amount >= 0 && amount != 0xFFFF; }
};
#pragma pack(pop)
static_assert(sizeof(ScheduleRecord) == 12);

// A buffer of one record.
RecordBuffer MakeTimeRecord(int stage, ScheduleRule kind, int interval, ScheduleUnit unit, int amount);

// The schedule of what has no other: every day, at start, for ever.
RecordBuffer MakeDailyRecord();

// The same from words, in any case; no buffer when they name no rule.
//   "delay_for"      number of "launches" or "days"
//   "display_every"  number of "launches" or "days", at the event "startup" or "exit"; with an end number, until
//                    "end_after_count" or "end_after_days"
RecordBuffer ParseDisplayScheduleRule(int stage, const wchar_t* rule, const wchar_t* number, const wchar_t* countKind,
                                      const wchar_t* endKind, const wchar_t* endNumber, const wchar_t* event);

// Three zero-filled fields of four characters: the subkeys for an item's schedule, its launch data and its start
// date. An empty field stands for the base key itself.
inline constexpr std::size_t kScheduleIdLength = 4;
using ScheduleIds = std::array<char, 3 * kScheduleIdLength>;

// Longer ids are cut, and a null id is empty. Answers true.
bool PackFourCharFields(ScheduleIds& ids, const char* scheduleId, const char* launchId, const char* startId) noexcept;
