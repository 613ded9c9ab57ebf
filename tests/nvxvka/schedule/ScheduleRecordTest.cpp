#include "nvxvka/schedule/ScheduleRecord.h"

#include "tests/support/Printers.h"

TEST(ScheduleRecord, IsPackedLittleEndianAfterItsLength)
{
    EXPECT_EQ(MakeTimeRecord(3, ScheduleRule::DaysAtExit, 0x0102, ScheduleUnit::Days, 0x05060708),
              (RecordBuffer{16, 0, 0, 0, 3, 0, 4, 0, 2, 1, 8, 7, 6, 5, 1, 0}));
    EXPECT_EQ(MakeDailyRecord(), (RecordBuffer{16, 0, 0, 0, 1, 0, 1, 0, 1, 0, 255, 255, 255, 255, 0, 0}));
}

TEST(ScheduleRecord, IsParsedFromWords)
{
    using enum ScheduleRule;
    using enum ScheduleUnit;
    const struct
    {
        const wchar_t *rule, *countKind, *endKind, *endNumber, *event;
        RecordBuffer record;
    } cases[] = {
        {L"delay_for", L"DAYS", nullptr, nullptr, nullptr, MakeTimeRecord(2, Delay, 65535, Days, 7)},
        {L"Delay_For", L"launches", L"", L"", L"", MakeTimeRecord(2, Delay, 65535, Launches, 7)},
        {L"display_every", L"launches", L"", L"", L"startup", MakeTimeRecord(2, LaunchesAtStart, 7, Launches, -1)},
        {L"display_every", L"launches", L"end_after_count", L"4", L"EXIT",
         MakeTimeRecord(2, LaunchesAtExit, 7, Launches, 4)},
        {L"display_every", L"days", L"end_after_days", L"30", L"startup", MakeTimeRecord(2, DaysAtStart, 7, Days, 30)},
        {L"display_every", L"days", nullptr, nullptr, L"exit", MakeTimeRecord(2, DaysAtExit, 7, Launches, -1)},
        {L"display_every", L"weeks", L"", L"", L"exit", {}},
        {nullptr, L"days", L"", L"", L"exit", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDisplayScheduleRule(2, c.rule, L"7", c.countKind, c.endKind, c.endNumber, c.event), c.record);
}

TEST(DataIter, AppendsRecordsOfOneKindAndKeepsItsPlace)
{
    constexpr RecordKind kSixBytes{2};
    WVKADataIter records;
    EXPECT_FALSE(records.Append(nullptr, kSixBytes));
    EXPECT_FALSE(records.HasKind());

    char read[7] = {};
    ASSERT_TRUE(records.Append("first.", kSixBytes));
    ASSERT_TRUE(records.ReadNext(read));
    EXPECT_FALSE(records.HasRecord());

    EXPECT_FALSE(records.Append("twelve bytes", RecordKind::Schedule));
    ASSERT_TRUE(records.Append("second", kSixBytes));
    ASSERT_TRUE(records.ReadNext(read));
    EXPECT_STREQ(read, "second");
    EXPECT_EQ(records.GetBuffer().size(), 16u);
    EXPECT_EQ(records.GetBuffer()[0], 16);
}

TEST(DataIter, NeverReadsPastItsBuffer)
{
    WVKADataIter records;
    EXPECT_FALSE(records.Attach({16, 0}, RecordKind::Schedule));
    EXPECT_FALSE(records.Attach({16, 0, 0, 0, 1}, RecordKind::Schedule));
    EXPECT_TRUE(records.HasKind());
    EXPECT_TRUE(records.IsEmpty());

    EXPECT_TRUE(records.Attach({6, 0, 0, 0, 1, 0}, RecordKind::Schedule));
    EXPECT_FALSE(records.HasRecord());
}
