// Task Scheduler 2.0.
#include "downloads/jobs/TaskSchedulers.h"
#include "platform/TaskTriggers.h"
#include "platform/Text.h"

namespace
{
template <typename Trigger>
ComPtr<Trigger> AddTrigger(const ComPtr<ITaskDefinition>& definition, TASK_TRIGGER_TYPE2 type, const SYSTEMTIME& start)
{
    ComPtr<ITriggerCollection> triggers;
    ComPtr<ITrigger> trigger;
    ThrowIfFailed(definition->get_Triggers(triggers.Put()));
    ThrowIfFailed(triggers->Create(type, trigger.Put()));

    const CString boundary = FormatText(L"%04d-%02d-%02dT%02d:%02d:%02d", start.wYear, start.wMonth, start.wDay,
                                        start.wHour, start.wMinute, start.wSecond);
    ThrowIfFailed(trigger->put_Id(Bstr(L"Trigger1")));
    ThrowIfFailed(trigger->put_StartBoundary(Bstr(boundary)));
    return QueryAs<Trigger>(trigger);
}

void SetSchedule(const ComPtr<ITaskDefinition>& definition, const TaskDescription& task)
{
    switch (task.kind)
    {
    case TaskKind::Once: AddTrigger<ITimeTrigger>(definition, TASK_TRIGGER_TIME, task.start); break;
    case TaskKind::Daily:
        ThrowIfFailed(AddTrigger<IDailyTrigger>(definition, TASK_TRIGGER_DAILY, task.start)->put_DaysInterval(1));
        break;
    case TaskKind::Weekly: {
        const auto weekly = AddTrigger<IWeeklyTrigger>(definition, TASK_TRIGGER_WEEKLY, task.start);
        ThrowIfFailed(weekly->put_WeeksInterval(1));
        ThrowIfFailed(weekly->put_DaysOfWeek(static_cast<short>(task.DayOfWeekBit())));
        break;
    }
    case TaskKind::Monthly: {
        const auto monthly = AddTrigger<IMonthlyTrigger>(definition, TASK_TRIGGER_MONTHLY, task.start);
        ThrowIfFailed(monthly->put_DaysOfMonth(static_cast<long>(task.DayOfMonthBit())));
        ThrowIfFailed(monthly->put_MonthsOfYear(TaskDescription::kAllMonths));
        break;
    }
    }
}

void SetPrincipal(const ComPtr<ITaskDefinition>& definition, const CString& group)
{
    ComPtr<IPrincipal> principal;
    ThrowIfFailed(definition->get_Principal(principal.Put()));
    ThrowIfFailed(principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN));
    if (!group.IsEmpty())
        ThrowIfFailed(principal->put_GroupId(Bstr(group)));
}

void CatchUpMissedStarts(const ComPtr<ITaskDefinition>& definition)
{
    ComPtr<ITaskSettings> settings;
    ThrowIfFailed(definition->get_Settings(settings.Put()));
    ThrowIfFailed(settings->put_StartWhenAvailable(VARIANT_TRUE));
}

void SetProgram(const ComPtr<ITaskDefinition>& definition, const TaskDescription& task)
{
    ComPtr<IActionCollection> actions;
    ComPtr<IAction> action;
    ThrowIfFailed(definition->get_Actions(actions.Put()));
    ThrowIfFailed(actions->Create(TASK_ACTION_EXEC, action.Put()));

    const auto program = QueryAs<IExecAction>(action);
    ThrowIfFailed(program->put_Path(Bstr(task.program)));
    ThrowIfFailed(program->put_Arguments(Bstr(task.arguments)));
}

class Scheduler2 final : public IScheduler
{
public:
    Scheduler2()
    {
        const Variant none;
        ThrowIfFailed(m_service->Connect(none, none, none, none));
        ThrowIfFailed(m_service->GetFolder(Bstr(L"\\"), m_root.Put()));
    }

    void Register(const TaskDescription& task) override
    {
        ComPtr<ITaskDefinition> definition;
        ThrowIfFailed(m_service->NewTask(0, definition.Put()));
        SetPrincipal(definition, task.group);
        CatchUpMissedStarts(definition);
        SetSchedule(definition, task);
        SetProgram(definition, task);

        // Updating, with no deletion beforehand, is what keeps the earlier task when this one is refused.
        const Variant none;
        const Variant defaultSecurity(L"");
        ComPtr<IRegisteredTask> registered;
        ThrowIfFailed(m_root->RegisterTaskDefinition(Bstr(task.name), definition, TASK_CREATE_OR_UPDATE, none, none,
                                                     TASK_LOGON_INTERACTIVE_TOKEN, defaultSecurity, registered.Put()));
    }

    bool Exists(const CString& name) override
    {
        try
        {
            const ComPtr<IRegisteredTask> task = Find(name);
            DATE next = 0;
            return task && task->get_NextRunTime(&next) == S_OK;
        }
        catch (const ComError&)
        {
            return false;
        }
    }

    HRESULT Delete(const CString& name) override { return m_root->DeleteTask(Bstr(name), 0); }

    std::optional<SYSTEMTIME> NextRunTime(const CString& name) override
    {
        const ComPtr<IRegisteredTask> task = Find(name);
        if (!task)
            return std::nullopt;

        DATE date = 0;
        SYSTEMTIME next{};
        ThrowIfFailed(task->get_NextRunTime(&date));
        if (!VariantTimeToSystemTime(date, &next))
            throw ComError(DISP_E_OVERFLOW);
        return next;
    }

private:
    ComPtr<IRegisteredTask> Find(const CString& name) const
    {
        ComPtr<IRegisteredTaskCollection> tasks;
        LONG count = 0;
        ThrowIfFailed(m_root->GetTasks(0, tasks.Put()));
        ThrowIfFailed(tasks->get_Count(&count));

        for (int index = 1; index <= count; ++index)
        {
            // Somebody else's task that we may not read must not hide ours.
            ComPtr<IRegisteredTask> task;
            Bstr taskName;
            if (SUCCEEDED(tasks->get_Item(Variant(index), task.Put())) && SUCCEEDED(task->get_Name(taskName.Put())) &&
                EqualsNoCase(taskName.View(), name))
                return task;
        }
        return nullptr;
    }

    ComPtr<ITaskService> m_service = CreateInstance<ITaskService>(__uuidof(TaskScheduler));
    ComPtr<ITaskFolder> m_root;
};
} // namespace

std::unique_ptr<IScheduler> OpenTaskScheduler2() { return std::make_unique<Scheduler2>(); }
