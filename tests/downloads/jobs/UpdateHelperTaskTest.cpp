#include "downloads/jobs/UpdateHelperTask.h"

#include "platform/Com.h"
#include "tests/support/Printers.h"
#include "tests/support/TaskSchedulerStandIn.h"

#include <thread>

namespace
{
using Values = std::map<std::string, std::wstring>;

constexpr wchar_t kHelper[] = L"C:\\Nuvix\\Helper.exe";
constexpr double kDaysPerSecond = 1.0 / (24 * 60 * 60);

// A Wednesday, though the record says Sunday.
constexpr SYSTEMTIME kEndOfMarch = {2027, 3, 0, 31, 9, 5, 7, 0};

DATE Now()
{
    SYSTEMTIME now{};
    DATE date = 0;
    GetLocalTime(&now);
    SystemTimeToVariantTime(&now, &date);
    return date;
}

DATE StartOf(const test::ScheduledTask& task)
{
    SYSTEMTIME start{};
    DATE date = 0;
    swscanf(task.values.at("StartBoundary").c_str(), L"%hu-%hu-%huT%hu:%hu:%hu", &start.wYear, &start.wMonth,
            &start.wDay, &start.wHour, &start.wMinute, &start.wSecond);
    SystemTimeToVariantTime(&start, &date);
    return date;
}

struct TaskScheduler2 : testing::Test
{
    void TearDown() override { EXPECT_EQ(scheduler.references, 0); }

    static bool Register(TaskKind kind, const SYSTEMTIME& start = kEndOfMarch)
    {
        return UpdateHelperTask::Register(kUpdateHelperCoreTask, kHelper, L"/t", L"Users", start, kind);
    }

    test::TaskSchedulerStandIn scheduler;
};
} // namespace

TEST_F(TaskScheduler2, RegistersEachKind)
{
    const Values common = {
        {"Path", kHelper},       {"Arguments", L"/t"},        {"GroupId", L"Users"},
        {"LogonType", L"3"},     {"TriggerId", L"Trigger1"},  {"StartBoundary", L"2027-03-31T09:05:07"},
        {"RegisterFlags", L"6"}, {"RegisterLogonType", L"3"}, {"StartWhenAvailable", L"1"}};
    std::pair<TaskKind, Values> cases[] = {
        {TaskKind::Once, {{"TriggerType", L"1"}}},
        {TaskKind::Daily, {{"TriggerType", L"2"}, {"DaysInterval", L"1"}}},
        {TaskKind::Weekly, {{"TriggerType", L"3"}, {"WeeksInterval", L"1"}, {"DaysOfWeek", L"8"}}},
        {TaskKind::Monthly,
         {{"TriggerType", L"4"}, {"DaysOfMonth", std::to_wstring(0x8000000)}, {"MonthsOfYear", L"4095"}}},
    };
    for (auto& [kind, expected] : cases)
    {
        expected.insert(common.begin(), common.end());
        EXPECT_TRUE(Register(kind));
        EXPECT_EQ(scheduler.tasks[kUpdateHelperCoreTask].values, expected);
    }

    EXPECT_TRUE(Register(TaskKind::Monthly, {2027, 4, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(scheduler.tasks[kUpdateHelperCoreTask].values["DaysOfMonth"], L"1");
}

TEST_F(TaskScheduler2, StartsNowOrAfterTheDelay)
{
    const DATE before = Now() - kDaysPerSecond;
    ASSERT_TRUE(UpdateHelperTask::Create(L"Now", kHelper, L"/t", nullptr, TaskKind::Daily));
    ASSERT_TRUE(UpdateHelperTask::CreateWithTrigger(L"Later", kHelper, nullptr, 600));
    const DATE after = Now() + kDaysPerSecond;

    for (const auto& [name, delay] : {std::pair(L"Now", 0), std::pair(L"Later", 600)})
    {
        const DATE asked = StartOf(scheduler.tasks[name]) - delay * kDaysPerSecond;
        EXPECT_GE(asked, before) << name;
        EXPECT_LE(asked, after) << name;
        EXPECT_FALSE(scheduler.tasks[name].values.contains("GroupId"));
    }
    EXPECT_EQ(scheduler.tasks[L"Later"].values["TriggerType"], L"1");
}

TEST_F(TaskScheduler2, RemovesTheTasksOfEarlierReleases)
{
    scheduler.tasks = {{L"NuvixUpdateHelperTask", {}}, {L"NuvixUpdateHelperTask-", {}}, {L"Other", {}}};
    EXPECT_TRUE(Register(TaskKind::Daily));
    EXPECT_EQ(scheduler.tasks.size(), 2u);
    EXPECT_TRUE(scheduler.tasks.contains(L"Other"));

    EXPECT_TRUE(UpdateHelperTask::CreateWithTrigger(L"NuvixUpdateHelperTask", kHelper, L"", 60));
    EXPECT_TRUE(scheduler.tasks.contains(L"NuvixUpdateHelperTask"));
}

TEST_F(TaskScheduler2, AFailedRegistrationChangesNothing)
{
    const Values earlier = {{"Path", L"earlier"}};
    scheduler.tasks = {{kUpdateHelperCoreTask, {earlier}}, {L"NuvixUpdateHelperTask", {}}};

    EXPECT_FALSE(Register(static_cast<TaskKind>(4)));
    EXPECT_FALSE(Register(static_cast<TaskKind>(-1)));
    EXPECT_FALSE(Register(TaskKind::Monthly, {2027, 3, 0, 0, 0, 0, 0, 0}));
    for (const char* call : {"Connect", "GroupId", "StartBoundary", "DaysOfWeek", "Path", "RegisterTaskDefinition"})
    {
        scheduler.denied = call;
        EXPECT_FALSE(Register(TaskKind::Weekly)) << call;
    }

    EXPECT_EQ(scheduler.tasks.size(), 2u);
    EXPECT_EQ(scheduler.tasks[kUpdateHelperCoreTask].values, earlier);
}

TEST_F(TaskScheduler2, RegistersEvenWhenTheTasksCannotBeListed)
{
    scheduler.denied = "GetTasks";
    EXPECT_TRUE(Register(TaskKind::Daily));
}

TEST_F(TaskScheduler2, DeleteTellsWhetherTheTaskIsGone)
{
    EXPECT_TRUE(UpdateHelperTask::DeleteCoreTask());

    scheduler.tasks[kUpdateHelperCoreTask] = {};
    for (const char* call : {"Connect", "DeleteTask"})
    {
        scheduler.denied = call;
        EXPECT_FALSE(UpdateHelperTask::DeleteCoreTask()) << call;
    }

    scheduler.denied.clear();
    EXPECT_TRUE(UpdateHelperTask::DeleteCoreTask());
    EXPECT_TRUE(scheduler.tasks.empty());
}

TEST_F(TaskScheduler2, FindsTasksAndTheirNextRun)
{
    EXPECT_TRUE(UpdateHelperTask::IsNextRunLaterThan(L"Task", 0));

    scheduler.tasks = {{L"Never", {}}, {L"Task", {{}, Now() + 3600 * kDaysPerSecond}}};
    EXPECT_TRUE(UpdateHelperTask::Exists(L"TASK"));
    EXPECT_FALSE(UpdateHelperTask::Exists(L"Tas"));
    EXPECT_TRUE(UpdateHelperTask::IsNextRunLaterThan(L"task", 3000));
    EXPECT_FALSE(UpdateHelperTask::IsNextRunLaterThan(L"task", 4000));
    EXPECT_FALSE(UpdateHelperTask::IsNextRunLaterThan(L"Never", 0));
    EXPECT_TRUE(UpdateHelperTask::IsNextRunLaterThan(L"Missing", 4000));

    for (const char* call : {"Connect", "GetTasks", "NextRunTime"})
    {
        scheduler.denied = call;
        EXPECT_FALSE(UpdateHelperTask::Exists(L"Task")) << call;
        EXPECT_FALSE(UpdateHelperTask::IsNextRunLaterThan(L"Task", 0)) << call;
    }
}

// The stand-in is made in the other kind of apartment, so that it would be found there.
TEST(UpdateHelperTaskThread, DoesNothingInAMultithreadedApartment)
{
    std::thread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            test::TaskSchedulerStandIn scheduler;
            scheduler.tasks[kUpdateHelperCoreTask] = {};
            EXPECT_FALSE(UpdateHelperTask::Create(kUpdateHelperCoreTask, kHelper, L"/t", nullptr, TaskKind::Daily));
            EXPECT_FALSE(UpdateHelperTask::CreateWithTrigger(L"Later", kHelper, L"/t", 60));
            EXPECT_FALSE(UpdateHelperTask::DeleteCoreTask());
            EXPECT_FALSE(UpdateHelperTask::Exists(kUpdateHelperCoreTask));
            EXPECT_EQ(scheduler.tasks.size(), 1u);
            EXPECT_TRUE(scheduler.tasks.contains(kUpdateHelperCoreTask));
            EXPECT_EQ(scheduler.references, 0);
        }
        CoUninitialize();
    }).join();
}
