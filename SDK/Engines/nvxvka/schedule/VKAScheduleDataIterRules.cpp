// Judging a schedule's rules, and changing them.
#include "nvxvka/schedule/VKAScheduleDataIter.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr std::time_t kSecondsPerDay = 86400;

// The first reload may meet counters that are left from before, and the second starts with fresh ones. From then on
// each round would go as the last did.
constexpr int kMaxReloads = 2;

enum class Verdict
{
    Due,
    NotDue,
    HandOver, // to the next rule; not due when there is none
};

// Stage 5 goes by the records of stage 3.
int StoredStage(int stage) noexcept { return stage == 5 ? 3 : stage; }

bool AppliesIn(ScheduleRule rule, ScheduleMode mode) noexcept
{
    switch (rule)
    {
    case ScheduleRule::LaunchesAtStart:
    case ScheduleRule::DaysAtStart:
    case ScheduleRule::LaunchesAtFirstInstanceStart: return mode == ScheduleMode::AtStart;
    case ScheduleRule::LaunchesAtExit:
    case ScheduleRule::DaysAtExit:
    case ScheduleRule::LaunchesAtLastInstanceExit: return mode == ScheduleMode::AtExit;
    case ScheduleRule::Delay: return true;
    }
    return false;
}

RecordBuffer Pack(const std::vector<ScheduleRecord>& records)
{
    WVKADataIter builder;
    for (const ScheduleRecord& record : records)
        builder.Append(&record, RecordKind::Schedule);
    return builder.GetBuffer();
}

// Holds single rules against an item's counters, at one moment.
class Judge
{
public:
    Judge(const WVKAScheduleDataIter& item, ScheduleMode mode, bool update)
        : m_item(item), m_mode(mode), m_update(update)
    {
    }

    Verdict OfEarlierStage(const ScheduleRecord& record) const
    {
        return m_mode == ScheduleMode::AtExit && !AppliesIn(record.rule, m_mode) ? Verdict::NotDue : Verdict::HandOver;
    }

    Verdict OfTestedStage(const ScheduleRecord& record) const
    {
        if (!AppliesIn(record.rule, m_mode))
            return Verdict::NotDue;

        // Running instances are not counted, so none is ever the first and every one is the last.
        switch (record.rule)
        {
        case ScheduleRule::LaunchesAtStart:
        case ScheduleRule::LaunchesAtExit:
        case ScheduleRule::LaunchesAtLastInstanceExit: return EveryLaunches(record);
        case ScheduleRule::DaysAtStart:
        case ScheduleRule::DaysAtExit: return EveryDays(record);
        case ScheduleRule::Delay: return Delay(record);
        case ScheduleRule::LaunchesAtFirstInstanceStart: break;
        }
        return Verdict::NotDue;
    }

private:
    Verdict EveryLaunches(const ScheduleRecord& record) const
    {
        const int interval = record.interval > 0 ? record.interval : 1;
        const int count = m_item.GetLastLaunchCount();
        CountOneMore(count);
        if (count % interval != 0)
            return Verdict::HandOver;
        const bool lasts =
            !record.HasAmount() || (record.unit == ScheduleUnit::Launches && count / interval < record.amount);
        return lasts ? Verdict::Due : Verdict::HandOver;
    }

    Verdict EveryDays(const ScheduleRecord& record) const
    {
        std::time_t last = 0;
        const bool seenBefore = m_item.GetLastLaunchTime(last);
        if (seenBefore && last > DaysAgo(record.interval))
            return Verdict::NotDue;
        NoteTime();
        if (!seenBefore || !record.HasAmount())
            return Verdict::Due;

        if (record.unit == ScheduleUnit::Days)
            return StartedWithin(record.amount) ? Verdict::Due : Verdict::HandOver;
        if (record.unit != ScheduleUnit::Launches)
            return Verdict::NotDue;

        // The first showing was not counted.
        const int count = m_item.GetLastLaunchCount();
        if (count >= record.amount - 1)
            return Verdict::HandOver;
        CountOneMore(count);
        return Verdict::Due;
    }

    Verdict Delay(const ScheduleRecord& record) const
    {
        if (!record.HasAmount())
            return Verdict::NotDue;

        if (record.unit == ScheduleUnit::Days)
        {
            if (std::time_t last = 0; m_item.GetLastLaunchTime(last))
                return StartedWithin(record.amount) ? Verdict::NotDue : Verdict::HandOver;
            NoteTime();
            return Verdict::NotDue;
        }

        const int count = m_item.GetLastLaunchCount();
        if (record.unit != ScheduleUnit::Launches || count >= record.amount)
            return Verdict::HandOver;
        CountOneMore(count);
        return Verdict::NotDue;
    }

    // Stored times are compared with this and never subtracted: they can be any number.
    std::time_t DaysAgo(int days) const noexcept { return m_now - days * kSecondsPerDay; }

    // A rule that has no start date yet starts now.
    bool StartedWithin(int days) const
    {
        if (std::time_t start = 0; m_item.GetStartDate(start))
            return start >= DaysAgo(days);
        if (m_update)
            m_item.SetStartDate(m_now);
        return true;
    }

    void CountOneMore(int count) const
    {
        if (m_update)
            m_item.SetLastLaunchCount(count < INT_MAX ? count + 1 : 0);
    }

    void NoteTime() const
    {
        if (m_update)
            m_item.SetLastLaunchTime(m_now);
    }

    const WVKAScheduleDataIter& m_item;
    ScheduleMode m_mode;
    bool m_update;
    std::time_t m_now = std::time(nullptr);
};
} // namespace

bool WVKAScheduleDataIter::IsDue(int stage, ScheduleMode mode, bool update)
{
    if (mode == ScheduleMode::Forced || (IsEmpty() && mode == ScheduleMode::AtStart))
        return true;

    stage = StoredStage(stage);
    const Judge judge(*this, mode, update);
    int reloads = 0;
    Rewind();
    for (ScheduleRecord record{}; ReadNext(&record);)
    {
        Verdict verdict = Verdict::HandOver;
        if (record.stage < stage)
            verdict = judge.OfEarlierStage(record);
        else if (record.stage == stage)
            verdict = judge.OfTestedStage(record);
        else if (StartOver())
        {
            const bool beginsLater = ReadNext(&record) && record.stage > stage;
            Rewind();
            if (beginsLater || ++reloads > kMaxReloads)
                return false;
            continue;
        }

        if (verdict != Verdict::HandOver)
        {
            StepBack();
            return verdict == Verdict::Due;
        }
        if (update && CompactSchedule())
        {
            SetStartDate(std::time(nullptr));
            SetLastLaunchCount(0);
        }
    }
    return false;
}

// Gives up the user's copy for the schedule that it was made from; false when there is none to go back to.
bool WVKAScheduleDataIter::StartOver()
{
    DeleteSchedule();
    return Attach(LoadScheduleBlob(), RecordKind::Schedule);
}

bool WVKAScheduleDataIter::CompactSchedule()
{
    if (!HasRecord())
        return false;
    Attach(Pack(ReadRemaining()), RecordKind::Schedule);
    SaveSchedule(GetBuffer());
    return true;
}

bool WVKAScheduleDataIter::SetStageRecord(int stage, const RecordBuffer& oneRecord)
{
    WVKADataIter source;
    ScheduleRecord record{};
    if (oneRecord.size() != sizeof(std::uint32_t) + sizeof(record) || !source.Attach(oneRecord, RecordKind::Schedule))
        return false;
    source.ReadNext(&record);

    stage = StoredStage(stage);
    const std::size_t cursor = GetCursor();
    Rewind();
    std::vector<ScheduleRecord> records = ReadRemaining();
    const auto old = std::ranges::find_if(records, [&](const ScheduleRecord& r) { return r.stage == stage; });
    const bool overwrite = old != records.end();
    if (overwrite)
        *old = record;
    else
        records.insert(std::stable_partition(records.begin(), records.end(),
                                             [&](const ScheduleRecord& r) { return r.stage < stage; }),
                       record);

    Attach(Pack(records), RecordKind::Schedule);
    if (overwrite)
        SetCursor(cursor);
    return SaveSchedule(GetBuffer());
}

std::vector<ScheduleRecord> WVKAScheduleDataIter::ReadRemaining()
{
    std::vector<ScheduleRecord> records;
    for (ScheduleRecord record{}; ReadNext(&record);)
        records.push_back(record);
    return records;
}
