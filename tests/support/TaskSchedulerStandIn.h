#pragma once

#include <windows.h>

#include <wtypes.h>

#include <map>
#include <string>

namespace test
{
struct ScheduledTask
{
    // What was put into the definition and passed with it, by property, with numbers in decimal: "Path", "Arguments",
    // "GroupId", "LogonType", "StartWhenAvailable", "TriggerType", "TriggerId", "StartBoundary", "DaysInterval",
    // "WeeksInterval", "DaysOfWeek", "DaysOfMonth", "MonthsOfYear", "RegisterFlags" and "RegisterLogonType".
    std::map<std::string, std::wstring> values;

    DATE nextRun = 0;
};

// Task Scheduler 2.0, of which Wine has too little, with nothing but its root folder. While the object exists, the
// calling thread's apartment gets it in place of the real one. There is one at a time.
class TaskSchedulerStandIn
{
public:
    TaskSchedulerStandIn();
    TaskSchedulerStandIn(const TaskSchedulerStandIn&) = delete;
    TaskSchedulerStandIn& operator=(const TaskSchedulerStandIn&) = delete;
    ~TaskSchedulerStandIn();

    // The tasks by name, for a test to fill and to read.
    std::map<std::wstring, ScheduledTask> tasks;

    // The call that is denied: "Connect", "GetTasks", "DeleteTask", "RegisterTaskDefinition", "NextRunTime", or the
    // setting of one of a definition's values.
    std::string denied;

    // References that were handed out and not released.
    int references = 0;

private:
    DWORD m_registration = 0;
};
} // namespace test
