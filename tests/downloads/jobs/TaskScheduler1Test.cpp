// Against Wine's own Task Scheduler 1.0, in a process that is told that it runs on Windows 5.2.
#include "downloads/jobs/UpdateHelperTask.h"
#include "platform/Com.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/Printers.h"
#include "tests/support/Program.h"

#include <mstask.h>

#include <utility>

extern void* g_sleepImport asm("__imp_Sleep");

namespace
{
constexpr wchar_t kHelper[] = L"C:\\Nuvix\\Helper.exe";

// Wine settles a program's version of Windows by its name, as it starts. So each test runs itself again in a copy of
// this program, and this answers whether we are that copy.
bool EnterOlderWindows()
{
    const std::wstring name = L"older-windows.exe";
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (std::wstring_view(self).ends_with(name))
        return true;

    // The scheduler will not connect without knowing the computer's name.
    test::SetString(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName",
                    L"ComputerName", L"SANDBOX");

    UniqueKey realUser;
    EXPECT_EQ(RegOpenCurrentUser(KEY_ALL_ACCESS, realUser.Put()), ERROR_SUCCESS);
    test::SetString(realUser.Get(), L"Software\\Wine\\AppDefaults\\" + name, L"Version", L"winxp64");
    CopyFileW(self, test::Path(name).c_str(), FALSE);

    const std::string current = testing::UnitTest::GetInstance()->current_test_info()->name();
    test::Program copy(test::Path(name), L"--gtest_filter=TaskScheduler1." + test::Widen(current));
    EXPECT_EQ(copy.Wait(), 0u);
    EXPECT_NE(copy.Output().find("[  PASSED  ] 1 test."), std::string::npos) << copy.Output();
    return false;
}

ComPtr<ITask> Open(const wchar_t* name)
{
    ComPtr<IUnknown> task;
    CreateInstance<ITaskScheduler>(CLSID_CTaskScheduler, CLSCTX_INPROC_SERVER, IID_ITaskScheduler)
        ->Activate(name, IID_ITask, task.Put());
    return QueryAs<ITask>(task, IID_ITask);
}

std::wstring Read(const ComPtr<ITask>& task, HRESULT (ITask::*getter)(LPWSTR*))
{
    wchar_t* text = nullptr;
    ThrowIfFailed((task.operator->()->*getter)(&text));
    const ScopeExit release([text] { CoTaskMemFree(text); });
    return text;
}

// A Wednesday.
TASK_TRIGGER RegisterAtEndOfMarch(const wchar_t* name, TaskKind kind)
{
    EXPECT_TRUE(UpdateHelperTask::Register(name, kHelper, L"/t", L"Users", {2100, 3, 0, 31, 9, 5, 7, 0}, kind));
    ComPtr<ITaskTrigger> trigger;
    TASK_TRIGGER schedule{};
    schedule.cbTriggerSize = sizeof schedule;
    ThrowIfFailed(Open(name)->GetTrigger(0, trigger.Put()));
    ThrowIfFailed(trigger->GetTrigger(&schedule));
    return schedule;
}
} // namespace

TEST(TaskScheduler1, RegistersAndReplacesEachKind)
{
    if (!EnterOlderWindows())
        return;
    const wchar_t name[] = L"NvxKinds";

    const TASK_TRIGGER once = RegisterAtEndOfMarch(name, TaskKind::Once);
    EXPECT_EQ(once.TriggerType, TASK_TIME_TRIGGER_ONCE);
    EXPECT_EQ(std::tuple(once.wBeginYear, once.wBeginMonth, once.wBeginDay, once.wStartHour, once.wStartMinute),
              std::tuple(2100, 3, 31, 9, 5));

    const TASK_TRIGGER daily = RegisterAtEndOfMarch(name, TaskKind::Daily);
    EXPECT_EQ(daily.TriggerType, TASK_TIME_TRIGGER_DAILY);
    EXPECT_EQ(daily.Type.Daily.DaysInterval, 1);

    const TASK_TRIGGER weekly = RegisterAtEndOfMarch(name, TaskKind::Weekly);
    EXPECT_EQ(weekly.TriggerType, TASK_TIME_TRIGGER_WEEKLY);
    EXPECT_EQ(weekly.Type.Weekly.WeeksInterval, 1);
    EXPECT_EQ(weekly.Type.Weekly.rgfDaysOfTheWeek, TASK_WEDNESDAY);

    const TASK_TRIGGER monthly = RegisterAtEndOfMarch(name, TaskKind::Monthly);
    EXPECT_EQ(monthly.TriggerType, TASK_TIME_TRIGGER_MONTHLYDATE);
    EXPECT_EQ(monthly.Type.MonthlyDate.rgfDays, 0x8000000u);
    EXPECT_EQ(monthly.Type.MonthlyDate.rgfMonths, 0xFFF);

    DWORD flags = 0;
    Open(name)->GetFlags(&flags);
    EXPECT_TRUE(flags & TASK_FLAG_DELETE_WHEN_DONE);
    EXPECT_EQ(Read(Open(name), &ITask::GetApplicationName), kHelper);
    EXPECT_EQ(Read(Open(name), &ITask::GetParameters), L"/t");
    EXPECT_TRUE(UpdateHelperTask::Delete(name));
}

TEST(TaskScheduler1, TellsTheNextRunAndDeletes)
{
    if (!EnterOlderWindows())
        return;
    const wchar_t name[] = L"NvxNextRun";

    EXPECT_TRUE(EnsureScheduleServiceRunning());
    ASSERT_TRUE(UpdateHelperTask::CreateWithTrigger(name, kHelper, L"/t", 3600));
    EXPECT_FALSE(UpdateHelperTask::Exists(name));
    EXPECT_TRUE(UpdateHelperTask::IsNextRunLaterThan(name, 3000));
    EXPECT_FALSE(UpdateHelperTask::IsNextRunLaterThan(name, 4000));

    {
        const ComPtr<ITask> task = Open(name);
        task->SetFlags(TASK_FLAG_DISABLED);
        ThrowIfFailed(QueryAs<IPersistFile>(task)->Save(nullptr, FALSE));
    }
    EXPECT_TRUE(UpdateHelperTask::IsNextRunLaterThan(name, 4000));

    EXPECT_TRUE(UpdateHelperTask::Delete(name));
    EXPECT_FALSE(Open(name));
    EXPECT_TRUE(UpdateHelperTask::Delete(name));
    EXPECT_TRUE(UpdateHelperTask::IsNextRunLaterThan(name, 4000));
}

namespace
{
// The reader of a task's file lets go when the scheduler's caller first pauses, and tells whether the file was still
// there then: a try to delete it had failed.
HANDLE g_reader = nullptr;
std::wstring g_readFile;
bool g_keptWhileRead = false;

void WINAPI LetGoAndSleep(DWORD milliseconds)
{
    if (g_reader)
    {
        g_keptWhileRead = GetFileAttributesW(g_readFile.c_str()) != INVALID_FILE_ATTRIBUTES;
        CloseHandle(std::exchange(g_reader, nullptr));
    }
    SleepEx(milliseconds, FALSE);
}
} // namespace

TEST(TaskScheduler1, DeleteOutlastsAReaderOfTheTask)
{
    if (!EnterOlderWindows())
        return;
    const wchar_t name[] = L"NvxRead";
    ASSERT_TRUE(UpdateHelperTask::CreateWithTrigger(name, kHelper, L"/t", 3600));

    // As the schedule service does for a moment after each change in the folder of tasks.
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    g_readFile = std::wstring(windows) + L"\\Tasks\\" + name + L".job";
    g_reader = CreateFileW(g_readFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    ASSERT_NE(g_reader, INVALID_HANDLE_VALUE);

    {
        const test::ImportPatch pause(g_sleepImport, LetGoAndSleep);
        EXPECT_TRUE(UpdateHelperTask::Delete(name));
    }
    EXPECT_TRUE(g_keptWhileRead) << "the file was deleted while it was held";
    EXPECT_FALSE(Open(name));
}
