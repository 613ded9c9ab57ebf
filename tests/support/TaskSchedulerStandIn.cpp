// The scheduler's interfaces have some 150 methods, of which two dozen matter. So the objects are written against the
// C form of the header: each starts as a table full of E_NOTIMPL, and gets the few methods that it needs.
#define CINTERFACE
#include "tests/support/TaskSchedulerStandIn.h"

#include <ole2.h>
#include <taskschd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace test
{
namespace
{
// The header lacks these two. Of their own properties, only the first two pairs are served.
constexpr IID kWeeklyTriggerId = {0x5038FC98, 0x82FF, 0x436D, {0x87, 0x28, 0xA5, 0x12, 0xA5, 0x7C, 0x9D, 0xC1}};
constexpr IID kMonthlyTriggerId = {0x97C45EF1, 0x6B02, 0x4A1A, {0x9C, 0x0E, 0x1E, 0xBF, 0xBA, 0x15, 0x00, 0xAC}};

struct CalendarTrigger
{
    struct Table : ITriggerVtbl
    {
        HRESULT (*get_First)();
        HRESULT (*put_First)(CalendarTrigger*, long);
        HRESULT (*get_Second)();
        HRESULT (*put_Second)(CalendarTrigger*, short);
    };
    Table* lpVtbl;
};

TaskSchedulerStandIn* g_scheduler = nullptr;
ScheduledTask g_draft;
std::map<std::wstring, ScheduledTask>::iterator g_listed;

// On x64 the caller clears the arguments away, so one function can stand for a method of any signature.
HRESULT NotImplemented() { return E_NOTIMPL; }

template <typename Interface>
class Object
{
public:
    using Table = std::remove_const_t<std::remove_pointer_t<decltype(Interface::lpVtbl)>>;

    template <typename AddMethods>
    Object(std::vector<IID> ids, AddMethods addMethods) : m_ids(std::move(ids))
    {
        std::array<HRESULT (*)(), sizeof(Table) / sizeof(void*)> slots;
        slots.fill(NotImplemented);
        m_table = std::bit_cast<Table>(slots);
        m_table.QueryInterface = [](auto* self, REFIID id, void** out) {
            return reinterpret_cast<Object*>(self)->Query(id, out);
        };
        m_table.AddRef = [](auto*) -> ULONG { return ++g_scheduler->references; };
        m_table.Release = [](auto*) -> ULONG { return --g_scheduler->references; };
        addMethods(m_table);
    }

    template <typename T>
    HRESULT HandOut(T** out)
    {
        ++g_scheduler->references;
        *out = reinterpret_cast<T*>(&m_interface);
        return S_OK;
    }

    HRESULT Query(REFIID id, void** out)
    {
        *out = nullptr;
        const bool known = id == IID_IUnknown || std::ranges::find(m_ids, id) != m_ids.end();
        return known ? HandOut(out) : E_NOINTERFACE;
    }

private:
    Interface m_interface{&m_table};
    Table m_table;
    std::vector<IID> m_ids;
};

bool Denied(const char* call) { return g_scheduler->denied == call; }

HRESULT Record(const char* property, const std::wstring& value)
{
    if (Denied(property))
        return E_ACCESSDENIED;
    g_draft.values[property] = value;
    return S_OK;
}

HRESULT Record(const char* property, long value) { return Record(property, std::to_wstring(value)); }

auto FindTask(const wchar_t* name)
{
    return std::ranges::find_if(g_scheduler->tasks,
                                [name](const auto& task) { return _wcsicmp(task.first.c_str(), name) == 0; });
}

template <typename Table>
void AddTriggerMethods(Table& table)
{
    table.put_Id = [](auto*, BSTR id) { return Record("TriggerId", id); };
    table.put_StartBoundary = [](auto*, BSTR start) { return Record("StartBoundary", start); };
}

Object<ITimeTrigger> g_timeTrigger({IID_ITrigger, IID_ITimeTrigger}, AddTriggerMethods<ITimeTriggerVtbl>);

Object<IDailyTrigger> g_dailyTrigger({IID_ITrigger, IID_IDailyTrigger}, [](IDailyTriggerVtbl& table) {
    AddTriggerMethods(table);
    table.put_DaysInterval = [](auto*, short days) { return Record("DaysInterval", days); };
});

Object<CalendarTrigger> g_weeklyTrigger({IID_ITrigger, kWeeklyTriggerId}, [](CalendarTrigger::Table& table) {
    AddTriggerMethods(table);
    table.put_First = [](auto*, long days) { return Record("DaysOfWeek", static_cast<short>(days)); };
    table.put_Second = [](auto*, short weeks) { return Record("WeeksInterval", weeks); };
});

Object<CalendarTrigger> g_monthlyTrigger({IID_ITrigger, kMonthlyTriggerId}, [](CalendarTrigger::Table& table) {
    AddTriggerMethods(table);
    table.put_First = [](auto*, long days) { return Record("DaysOfMonth", days); };
    table.put_Second = [](auto*, short months) { return Record("MonthsOfYear", months); };
});

Object<ITriggerCollection> g_triggers({IID_ITriggerCollection}, [](ITriggerCollectionVtbl& table) {
    table.Create = [](auto*, TASK_TRIGGER_TYPE2 type, ITrigger** out) {
        Record("TriggerType", type);
        switch (type)
        {
        case TASK_TRIGGER_TIME: return g_timeTrigger.HandOut(out);
        case TASK_TRIGGER_DAILY: return g_dailyTrigger.HandOut(out);
        case TASK_TRIGGER_WEEKLY: return g_weeklyTrigger.HandOut(out);
        case TASK_TRIGGER_MONTHLY: return g_monthlyTrigger.HandOut(out);
        default: return E_NOTIMPL;
        }
    };
});

Object<IExecAction> g_action({IID_IAction, IID_IExecAction}, [](IExecActionVtbl& table) {
    table.put_Path = [](auto*, BSTR path) { return Record("Path", path); };
    table.put_Arguments = [](auto*, BSTR arguments) { return Record("Arguments", arguments); };
});

Object<IActionCollection> g_actions({IID_IActionCollection}, [](IActionCollectionVtbl& table) {
    table.Create = [](auto*, TASK_ACTION_TYPE type, IAction** out) {
        return type == TASK_ACTION_EXEC ? g_action.HandOut(out) : E_NOTIMPL;
    };
});

Object<IPrincipal> g_principal({IID_IPrincipal}, [](IPrincipalVtbl& table) {
    table.put_LogonType = [](auto*, TASK_LOGON_TYPE type) { return Record("LogonType", type); };
    table.put_GroupId = [](auto*, BSTR group) { return Record("GroupId", group); };
});

Object<ITaskSettings> g_settings({IID_ITaskSettings}, [](ITaskSettingsVtbl& table) {
    table.put_StartWhenAvailable = [](auto*, VARIANT_BOOL start) {
        return Record("StartWhenAvailable", start == VARIANT_TRUE);
    };
});

Object<ITaskDefinition> g_definition({IID_ITaskDefinition}, [](ITaskDefinitionVtbl& table) {
    table.get_Principal = [](auto*, IPrincipal** out) { return g_principal.HandOut(out); };
    table.get_Settings = [](auto*, ITaskSettings** out) { return g_settings.HandOut(out); };
    table.get_Triggers = [](auto*, ITriggerCollection** out) { return g_triggers.HandOut(out); };
    table.get_Actions = [](auto*, IActionCollection** out) { return g_actions.HandOut(out); };
});

// Always the task that was asked for last.
Object<IRegisteredTask> g_task({IID_IRegisteredTask}, [](IRegisteredTaskVtbl& table) {
    table.get_Name = [](auto*, BSTR* name) {
        *name = SysAllocString(g_listed->first.c_str());
        return S_OK;
    };
    table.get_NextRunTime = [](auto*, DATE* date) {
        *date = g_listed->second.nextRun;
        return Denied("NextRunTime") ? E_ACCESSDENIED : S_OK;
    };
});

Object<IRegisteredTaskCollection> g_tasks({IID_IRegisteredTaskCollection}, [](IRegisteredTaskCollectionVtbl& table) {
    table.get_Count = [](auto*, LONG* count) {
        *count = static_cast<LONG>(g_scheduler->tasks.size());
        return S_OK;
    };
    table.get_Item = [](auto*, VARIANT index, IRegisteredTask** out) {
        if (index.vt != VT_I4 || index.lVal < 1 || index.lVal > std::ssize(g_scheduler->tasks))
            return E_INVALIDARG;
        g_listed = std::next(g_scheduler->tasks.begin(), index.lVal - 1);
        return g_task.HandOut(out);
    };
});

HRESULT DeleteTask(ITaskFolder*, BSTR name, LONG)
{
    const auto task = FindTask(name);
    if (task == g_scheduler->tasks.end())
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (Denied("DeleteTask"))
        return E_ACCESSDENIED;
    g_scheduler->tasks.erase(task);
    return S_OK;
}

HRESULT RegisterTaskDefinition(ITaskFolder*, BSTR name, ITaskDefinition*, LONG flags, VARIANT, VARIANT,
                               TASK_LOGON_TYPE logonType, VARIANT, IRegisteredTask** out)
{
    if (Denied("RegisterTaskDefinition"))
        return E_ACCESSDENIED;

    Record("RegisterFlags", flags);
    Record("RegisterLogonType", logonType);
    const auto earlier = FindTask(name);
    g_listed =
        g_scheduler->tasks.insert_or_assign(earlier == g_scheduler->tasks.end() ? name : earlier->first, g_draft).first;
    return g_task.HandOut(out);
}

Object<ITaskFolder> g_rootFolder({IID_ITaskFolder}, [](ITaskFolderVtbl& table) {
    table.GetTasks = [](auto*, LONG, IRegisteredTaskCollection** out) {
        return Denied("GetTasks") ? E_ACCESSDENIED : g_tasks.HandOut(out);
    };
    table.DeleteTask = DeleteTask;
    table.RegisterTaskDefinition = RegisterTaskDefinition;
});

Object<ITaskService> g_service({IID_ITaskService}, [](ITaskServiceVtbl& table) {
    table.Connect = [](auto*, VARIANT, VARIANT, VARIANT, VARIANT) { return Denied("Connect") ? E_ACCESSDENIED : S_OK; };
    table.GetFolder = [](auto*, BSTR path, ITaskFolder** out) {
        return std::wstring_view(path) == L"\\" ? g_rootFolder.HandOut(out) : E_INVALIDARG;
    };
    table.NewTask = [](auto*, DWORD, ITaskDefinition** out) {
        g_draft = {};
        return g_definition.HandOut(out);
    };
});

Object<IClassFactory> g_factory({IID_IClassFactory}, [](IClassFactoryVtbl& table) {
    table.CreateInstance = [](auto*, IUnknown*, REFIID id, void** out) { return g_service.Query(id, out); };
});
} // namespace

TaskSchedulerStandIn::TaskSchedulerStandIn()
{
    g_scheduler = this;
    IUnknown* factory = nullptr;
    g_factory.HandOut(&factory);
    if (FAILED(CoRegisterClassObject(CLSID_TaskScheduler, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                     &m_registration)))
        throw std::runtime_error("the scheduler's stand-in cannot be registered");

    // COM's own hold on the factory is no leak.
    references = 0;
}

TaskSchedulerStandIn::~TaskSchedulerStandIn()
{
    CoRevokeClassObject(m_registration);
    g_scheduler = nullptr;
}
} // namespace test
