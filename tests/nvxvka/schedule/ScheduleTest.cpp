#include "nvxvka/schedule/VKAScheduleDataIter.h"

#include "platform/RegistryKey.h"
#include "tests/support/Printers.h"

namespace
{
using enum ScheduleMode;
using enum ScheduleRule;
using enum ScheduleUnit;

const std::wstring kKey = L"Software\\Nuvix\\Item";
constexpr std::time_t kDay = 86400;
constexpr std::time_t kMargin = 600; // longer than a test may run
constexpr wchar_t kDailyText[] = L"10000000010001000100FFFFffff0000";

ScheduleRecord Rule(ScheduleRule rule, std::int16_t interval, int amount = kNoAmount, ScheduleUnit unit = Launches)
{
    return {kDefaultStage, rule, interval, amount, unit};
}

ScheduleRecord AtStage(std::uint16_t stage, ScheduleRecord record = Rule(LaunchesAtStart, 1))
{
    record.stage = stage;
    return record;
}

RecordBuffer Schedule(const std::vector<ScheduleRecord>& records)
{
    WVKADataIter builder;
    for (const ScheduleRecord& record : records)
        builder.Append(&record, RecordKind::Schedule);
    return builder.GetBuffer();
}

void Store(HKEY root, const wchar_t* name, const RecordBuffer& bytes)
{
    ASSERT_EQ(RegSetKeyValueW(root, kKey.c_str(), name, REG_BINARY, bytes.data(), bytes.size()), ERROR_SUCCESS);
}

RecordBuffer Stored(const wchar_t* name = L"Schedule", const std::wstring& key = kKey)
{
    RecordBuffer bytes(256);
    DWORD size = bytes.size();
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_BINARY, nullptr, bytes.data(), &size) !=
        ERROR_SUCCESS)
        size = 0;
    bytes.resize(size);
    return bytes;
}

std::optional<std::wstring> Value(const wchar_t* name, const std::wstring& key = kKey)
{
    return test::GetString(HKEY_CURRENT_USER, key, name);
}

void SetValue(const wchar_t* name, long long number)
{
    test::SetString(HKEY_CURRENT_USER, kKey, name, std::to_wstring(number));
}

bool IsRecent(const wchar_t* name, const std::wstring& key = kKey)
{
    return std::abs(std::time(nullptr) - std::stoll(Value(name, key).value_or(L"0"))) < kMargin;
}

// Sets the stored times back, which to a schedule is the same as waiting.
void LetPass(std::time_t seconds)
{
    for (const wchar_t* name : {L"LastLaunchTime", L"StartDate"})
    {
        if (const auto time = Value(name))
            SetValue(name, std::stoll(*time) - seconds);
    }
}

WVKAScheduleDataIter Opened(const RecordBuffer& defaultSchedule)
{
    WVKAScheduleDataIter item;
    item.Open(defaultSchedule, kKey.c_str(), {});
    return item;
}

// One launch a day, a little later each time, as "x" when the item is due and "." when it is not.
std::string DailyLaunches(const RecordBuffer& schedule, size_t days, ScheduleMode mode = AtStart)
{
    std::string result;
    while (result.size() < days)
    {
        result += Opened(schedule).IsDue(kDefaultStage, mode, true) ? 'x' : '.';
        LetPass(kDay + kMargin);
    }
    return result;
}

void Forget() { RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str()); }
} // namespace

TEST(Schedule, RulesFallDueOverASeriesOfLaunches)
{
    const struct
    {
        const char* what;
        std::vector<ScheduleRecord> rules;
        std::string due;
        ScheduleMode mode = AtStart;
    } cases[] = {
        {"every third launch", {Rule(LaunchesAtStart, 3)}, "x..x..x"},
        {"negative interval", {Rule(LaunchesAtStart, -2)}, "xxx"},
        {"twice, every other launch", {Rule(LaunchesAtStart, 2, 2)}, "x.x...."},
        {"launches cannot end by days", {Rule(LaunchesAtStart, 1, 9, Days)}, ".."},
        {"every other day", {Rule(DaysAtStart, 2)}, "x.x.x"},
        {"three times, daily", {Rule(DaysAtStart, 1, 3)}, "xxx.."},
        {"daily for two days", {Rule(DaysAtStart, 1, 2, Days)}, "xx.."},
        {"unknown unit", {Rule(DaysAtStart, 1, 5, ScheduleUnit{2}), Rule(LaunchesAtStart, 1)}, "x.."},
        {"delay in launches", {Rule(Delay, -1, 2), Rule(DaysAtStart, 2)}, "..x.x"},
        {"delay in days", {Rule(Delay, -1, 3, Days), Rule(LaunchesAtStart, 2)}, "...x.x"},
        {"endless delay", {Rule(Delay, -1), Rule(LaunchesAtStart, 1)}, "..."},
        {"one rule after another", {Rule(LaunchesAtStart, 1, 2), Rule(LaunchesAtStart, 3)}, "xxx..x"},
        {"hands over between two showings", {Rule(LaunchesAtStart, 2, 2), Rule(DaysAtStart, 2)}, "xx.x"},
        {"exit rule at start", {Rule(LaunchesAtExit, 1), Rule(LaunchesAtStart, 1)}, ".."},
        {"start rule at exit", {Rule(DaysAtStart, 1)}, "..", AtExit},
        {"launches at exit", {Rule(LaunchesAtExit, 2)}, "x.x", AtExit},
        {"days at exit", {Rule(DaysAtExit, 2)}, "x.x", AtExit},
        {"first instance", {Rule(LaunchesAtFirstInstanceStart, 1)}, ".."},
        {"last instance", {Rule(LaunchesAtLastInstanceExit, 2)}, "x.x", AtExit},
        {"unknown rule", {Rule(ScheduleRule{7}, 1), Rule(LaunchesAtStart, 1)}, ".."},
        {"earlier stage", {AtStage(0, Rule(LaunchesAtExit, 1)), Rule(LaunchesAtStart, 2)}, "x.x"},
        {"earlier stage at exit", {AtStage(0), Rule(LaunchesAtExit, 1)}, "..", AtExit},
        {"forced", {Rule(Delay, -1)}, "xx", Forced},
    };
    for (const auto& c : cases)
    {
        Forget();
        EXPECT_EQ(DailyLaunches(Schedule(c.rules), c.due.size(), c.mode), c.due) << c.what;
    }
}

TEST(Schedule, TheDailyRuleWaitsAWholeDay)
{
    WVKAScheduleDataIter item = Opened(MakeDailyRecord());
    EXPECT_TRUE(item.IsDue(1, AtStart, true));
    EXPECT_TRUE(IsRecent(L"LastLaunchTime"));

    LetPass(kDay - kMargin);
    EXPECT_FALSE(item.IsDue(1, AtStart, true));
    LetPass(kMargin);
    EXPECT_TRUE(item.IsDue(1, AtStart, true));
    EXPECT_TRUE(IsRecent(L"LastLaunchTime"));
}

TEST(Schedule, AHandOverDropsTheRuleAndRestartsTheCountersOnlyWithUpdate)
{
    const RecordBuffer both = Schedule({Rule(Delay, -1, 2), Rule(DaysAtStart, 1)});
    WVKAScheduleDataIter item = Opened(both);
    SetValue(L"LastLaunchCount", 2);
    LetPass(kDay);

    EXPECT_TRUE(item.IsDue(1, AtStart, false));
    EXPECT_EQ(Stored(), both);
    EXPECT_EQ(Value(L"LastLaunchCount"), L"2");
    EXPECT_EQ(Value(L"LastLaunchTime"), std::nullopt);
    EXPECT_FALSE(IsRecent(L"StartDate"));

    EXPECT_TRUE(item.IsDue(1, AtStart, true));
    EXPECT_EQ(Stored(), MakeDailyRecord());
    EXPECT_EQ(Stored(L"OriginalSchedule"), both);
    EXPECT_EQ(Value(L"LastLaunchCount"), L"0");
    EXPECT_TRUE(IsRecent(L"StartDate"));
}

TEST(Schedule, OneObjectCanBeTestedAgainAndAgain)
{
    WVKAScheduleDataIter item = Opened(Schedule({Rule(LaunchesAtStart, 3)}));
    for (const bool due : {true, false, false, true})
        EXPECT_EQ(item.IsDue(1, AtStart, true), due);
    EXPECT_EQ(Value(L"LastLaunchCount"), L"4");
}

TEST(Schedule, CopesWithExtremeAndMissingCounters)
{
    SetValue(L"LastLaunchCount", INT_MAX);
    EXPECT_EQ(DailyLaunches(Schedule({Rule(LaunchesAtStart, 1, 0xFFFF)}), 1), "x"); // 0xFFFF is "no end"
    EXPECT_EQ(Value(L"LastLaunchCount"), L"0");

    Forget();
    WVKAScheduleDataIter item = Opened(Schedule({Rule(DaysAtStart, 1, INT_MAX, Days)}));
    SetValue(L"LastLaunchTime", LLONG_MIN);
    item.DeleteStartDate();
    EXPECT_FALSE(IsRecent(L"StartDate"));
    EXPECT_TRUE(item.IsDue(1, AtStart, true));
    EXPECT_TRUE(IsRecent(L"StartDate"));
}

TEST(Schedule, WithNoScheduleAnItemIsDueExceptAtExit)
{
    WVKAScheduleDataIter item;
    EXPECT_FALSE(item.Open({}, kKey.c_str(), {}));
    EXPECT_TRUE(item.IsOpen());
    EXPECT_TRUE(item.IsDue(1, AtStart, true));
    EXPECT_FALSE(item.IsDue(1, AtExit, true));
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, kKey));
}

TEST(Schedule, TheIdsNameTheKeys)
{
    ScheduleIds ids;
    ids.fill('?');
    PackFourCharFields(ids, "schedule", "go", nullptr);
    WVKAScheduleDataIter item;
    ASSERT_TRUE(item.Open(MakeDailyRecord(), kKey.c_str(), ids));
    item.IsDue(1, AtStart, true);

    EXPECT_EQ(Stored(L"Schedule", kKey + L"\\sche"), MakeDailyRecord());
    EXPECT_EQ(Stored(L"OriginalSchedule", kKey + L"\\sche"), MakeDailyRecord());
    EXPECT_TRUE(IsRecent(L"LastLaunchTime", kKey + L"\\go"));
    EXPECT_TRUE(IsRecent(L"StartDate"));
}

TEST(Schedule, TheUsersCopyComesFirstThenTheMachinesThenTheOriginal)
{
    const struct
    {
        HKEY root;
        const wchar_t* name;
        RecordBuffer schedule;
    } sources[] = {
        {HKEY_CURRENT_USER, L"OriginalSchedule", Schedule({Rule(DaysAtStart, 2)})},
        {HKEY_LOCAL_MACHINE, L"Schedule", Schedule({Rule(DaysAtStart, 3)})},
        {HKEY_CURRENT_USER, L"Schedule", Schedule({Rule(DaysAtStart, 4)})},
    };
    for (const auto& source : sources)
    {
        Store(source.root, source.name, source.schedule);
        EXPECT_EQ(Opened(MakeDailyRecord()).GetBuffer(), source.schedule);
    }
    EXPECT_EQ(Value(L"StartDate"), std::nullopt);

    // A damaged copy hides the good ones behind it.
    Store(HKEY_CURRENT_USER, L"Schedule", {16, 0, 0, 0, 1});
    EXPECT_TRUE(Opened({}).IsEmpty());
    EXPECT_EQ(Opened(MakeDailyRecord()).GetBuffer(), MakeDailyRecord());
    EXPECT_EQ(Stored(), MakeDailyRecord());
}

TEST(Schedule, ARecordOfALaterStageStartsTheScheduleOver)
{
    Opened(Schedule({Rule(LaunchesAtStart, 1, 2), AtStage(2)}));
    Store(HKEY_CURRENT_USER, L"Schedule", Schedule({AtStage(2)}));
    EXPECT_TRUE(Opened({}).IsDue(1, AtStart, false));
    EXPECT_EQ(Stored(), RecordBuffer());

    // The later stage's count makes the first rule look finished, until the hand-over resets it.
    Store(HKEY_CURRENT_USER, L"Schedule", Schedule({AtStage(2)}));
    SetValue(L"LastLaunchCount", 9);
    EXPECT_TRUE(Opened({}).IsDue(1, AtStart, true));
}

TEST(Schedule, IsNotDueWhenStartingOverNeverReachesADecision)
{
    const std::vector<ScheduleRecord> cases[] = {
        {AtStage(2)},
        {AtStage(0), AtStage(2)},
        {Rule(Delay, -1, 0), AtStage(2)},
    };
    for (const auto& rules : cases)
    {
        for (const bool update : {false, true})
        {
            Forget();
            EXPECT_FALSE(Opened(Schedule(rules)).IsDue(1, AtStart, update));
        }
    }
}

TEST(Schedule, StageFiveGoesByStageThree) { EXPECT_TRUE(Opened(Schedule({AtStage(3)})).IsDue(5, AtStart, true)); }

TEST(Schedule, SetStageRecordOverwritesOrInsertsInOrder)
{
    WVKAScheduleDataIter item = Opened(Schedule({AtStage(1), AtStage(3)}));
    const ScheduleRecord weekly = AtStage(3, Rule(DaysAtStart, 7));

    EXPECT_TRUE(item.SetStageRecord(5, Schedule({weekly})));
    EXPECT_TRUE(item.SetStageRecord(2, Schedule({AtStage(2)})));
    EXPECT_FALSE(item.SetStageRecord(4, Schedule({AtStage(4), AtStage(4)})));
    EXPECT_FALSE(item.SetStageRecord(4, {}));

    EXPECT_EQ(Stored(), Schedule({AtStage(1), AtStage(2), weekly}));
    EXPECT_EQ(Stored(L"OriginalSchedule"), Schedule({AtStage(1), AtStage(3)}));
}

TEST(Schedule, ATextMustBeAsLongAsItSays)
{
    WVKAScheduleDataIter item;
    ASSERT_TRUE(item.LoadFromText(kDailyText));
    const wchar_t* const refused[] = {
        nullptr,
        L"",
        L"02",
        L"1000000001000100",
        L"FFFFFF7F010001000200FFFFFFFF0000",
        L"04000000010001000200FFFFFFFF0000",
    };
    for (const wchar_t* text : refused)
        EXPECT_FALSE(item.LoadFromText(text));
    EXPECT_EQ(item.GetBuffer(), MakeDailyRecord());
}

TEST(Schedule, WithoutKeysItLeavesTheRootOfTheRegistryAlone)
{
    const std::wstring now = std::to_wstring(std::time(nullptr));
    test::SetString(HKEY_CURRENT_USER, L"", L"LastLaunchTime", now);
    test::SetString(HKEY_CURRENT_USER, L"", L"Schedule", L"somebody else's");

    WVKAScheduleDataIter item;
    item.Attach(Schedule({Rule(Delay, -1, 0), Rule(DaysAtStart, 1)}), RecordKind::Schedule);
    EXPECT_TRUE(item.IsDue(1, AtStart, true));
    EXPECT_FALSE(item.IsDue(0, AtStart, true));
    EXPECT_FALSE(item.SetStageRecord(1, MakeDailyRecord()));

    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER).size(), 2u);
    EXPECT_EQ(Value(L"Schedule", L""), L"somebody else's");
}

TEST(Schedule, OneFromATextCountsUnderTheKeysItIsGiven)
{
    for (const bool due : {true, false})
    {
        WVKAScheduleDataIter item;
        ASSERT_TRUE(item.LoadFromText(kDailyText));
        item.SetKeys(kKey.c_str(), {});
        EXPECT_EQ(item.IsDue(1, AtStart, true), due);
    }
    EXPECT_EQ(Stored(), RecordBuffer());
}
