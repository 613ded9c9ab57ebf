#pragma once

#include "nvxvka/schedule/ScheduleRecord.h"

#include <ctime>
#include <string>

enum class ScheduleMode
{
    AtStart = 0,
    AtExit = 1,
    Forced = 2,
};

// Decides whether something that recurs is due. A schedule is a sequence of rules that hand over to each other, such
// as a delay and then "every day". It is kept in the user's registry, with the counters that its rules go by. Writes
// that fail do not change a decision. One object belongs to one thread at a time.
class WVKAScheduleDataIter : public WVKADataIter
{
public:
    // Names the item's keys and takes its stored schedule. When there is none, the default is stored and used; false
    // when there is no default either.
    bool Open(RecordBuffer defaultSchedule, const wchar_t* baseKey, const ScheduleIds& ids);
    bool IsOpen() const noexcept { return m_open; }

    // Takes a buffer written in hexadecimal. One whose length field is wrong is refused, and nothing changes.
    bool LoadFromText(const wchar_t* text);

    // Names the keys for a schedule that comes from a text. Until it has keys, a schedule reads and writes nothing, so
    // every test is like its first. The rules that are left after a hand-over are stored under the first id: give it
    // one of its own where an opened schedule shares the counters.
    void SetKeys(const wchar_t* baseKey, const ScheduleIds& ids);

    // The user's "Schedule", else the machine's, else the user's "OriginalSchedule". No buffer when there is none, or
    // when the first that exists is damaged.
    RecordBuffer LoadScheduleBlob() const;

    // Judges the rules from the first on, until one decides. With "update" the test counts as a launch, and rules that
    // have ended are dropped for good. Without it nothing is written, except that meeting a later stage deletes the
    // user's copy of the schedule.
    bool IsDue(int stage, ScheduleMode mode, bool update);

    // Overwrites the stage's first record, or inserts one in order of stage, and stores the schedule.
    bool SetStageRecord(int stage, const RecordBuffer& oneRecord);

    // Drops the records before the cursor and stores the rest; false, with no change, when none would be left.
    bool CompactSchedule();

    // Times are seconds since 1970. The getters answer false, and 0, for one that is not set.
    int GetLastLaunchCount() const;
    void SetLastLaunchCount(int count) const;
    bool GetLastLaunchTime(std::time_t& time) const;
    void SetLastLaunchTime(std::time_t time) const;
    bool GetStartDate(std::time_t& time) const;
    void SetStartDate(std::time_t time) const;
    void DeleteStartDate() const;

    bool SaveSchedule(const RecordBuffer& schedule) const;
    bool SaveOriginalSchedule(const RecordBuffer& schedule) const;
    void DeleteSchedule() const;

private:
    std::vector<ScheduleRecord> ReadRemaining();
    bool StartOver();

    std::wstring m_scheduleKey;
    std::wstring m_launchKey;
    std::wstring m_startKey;
    bool m_open = false;
};
