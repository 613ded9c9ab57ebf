// What a core keeps in the user's registry about the product's use: launches, features and schedules.
#include "nvxvka/core/VKACoreBase.h"

#include "dimsgux/store/FeatureTracker.h"
#include "interfaces/IMessageData.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/schedule/VKAScheduleDataIter.h"

#include <ctime>

namespace
{
constexpr wchar_t kLaunches[] = L"Launches";
constexpr wchar_t kTotalLaunchCount[] = L"totallaunchcount";
constexpr wchar_t kFirstLaunchDate[] = L"FirstLaunchDate";
constexpr wchar_t kLastLaunchTime[] = L"lastlaunchtimestamp";
constexpr wchar_t kNeverLaunched[] = L"-1";
constexpr std::time_t kSecondsPerDay = 86400;

// The occasions that count as a launch: of the main product, and of one that is named by its key.
constexpr unsigned kMainProductLaunch = 0;
constexpr unsigned kKeyedProductLaunch = 2;
} // namespace

void WVKACoreBase::RecordLaunchTime()
{
    if (m_strRegPathName.IsEmpty())
        return;
    m_totalLaunchCount = RegReadDWord(HKEY_CURRENT_USER, m_strRegPathName, kTotalLaunchCount).value_or(0);

    // A secondary product is not being launched just because it shares the engine.
    if (m_parent)
    {
        const bool launched = RegValueExists(HKEY_CURRENT_USER, m_strRegPathName, kLastLaunchTime);
        m_daysSinceLastLaunch = launched ? DaysSince(kLastLaunchTime) : WStringEx(kNeverLaunched);
        return;
    }

    const CString now = std::to_wstring(std::time(nullptr));
    if (!RegValueExists(HKEY_CURRENT_USER, m_strRegPathName, kFirstLaunchDate))
        RegSetStringValue(HKEY_CURRENT_USER, m_strRegPathName, kFirstLaunchDate, now);
    m_daysSinceLastLaunch = DaysSince(kLastLaunchTime);
    RegSetStringValue(HKEY_CURRENT_USER, m_strRegPathName, kLastLaunchTime, now);
}

WStringEx WVKACoreBase::DaysSince(const wchar_t* valueName) const
{
    if (m_strRegPathName.IsEmpty())
        return {};
    const WStringEx stored = Setting(HKEY_CURRENT_USER, valueName);
    if (stored.IsEmpty())
        return L"0";
    const std::time_t then = _wtoi64(stored);
    if (then == 0)
        return {};

    // Not an integer subtraction, which a damaged value could overflow.
    const double seconds = static_cast<double>(std::time(nullptr)) - static_cast<double>(then);
    return std::to_wstring(static_cast<long long>(seconds / kSecondsPerDay));
}

WStringEx WVKACoreBase::DaysSinceFirstLaunch() const
{
    const bool recordsLaunches = !m_parent && !m_strRegPathName.IsEmpty();
    if (recordsLaunches || RegValueExists(HKEY_CURRENT_USER, m_strRegPathName, kFirstLaunchDate))
        return DaysSince(kFirstLaunchDate);
    return kNeverLaunched;
}

int WVKACoreBase::InvokeVKA_UI(unsigned kind, const wchar_t* key, void* /*context*/)
{
    const NVXVKA::CVKAPerformanceLogger timer(FormatText(L"IP_UI : %d", kind));
    m_runtimeEvent = kind;
    if (kind == (key ? kKeyedProductLaunch : kMainProductLaunch))
    {
        if (m_totalLaunchCount != MAXDWORD)
            ++m_totalLaunchCount;
        SetUserNumber(m_strRegPathName, kTotalLaunchCount, m_totalLaunchCount);
    }
    m_runtimeEvent = kNoRuntimeEvent;

    Log(LogLevel::Verbose, L"WVKACoreBase::InvokeVKA_UI - return value: %d", kVkaSuccess);
    return kVkaSuccess;
}

unsigned WVKACoreBase::GetLaunchCount() const
{
    return RegReadDWord(HKEY_CURRENT_USER, m_strRegPathName, kLaunches).value_or(0) + 1;
}

bool WVKACoreBase::IncrementLaunchCount(bool reset)
{
    return SetUserNumber(m_strRegPathName, kLaunches, reset ? 0 : GetLaunchCount());
}

int WVKACoreBase::TrackFeatureUsage(const wchar_t* feature)
{
    IMessageData* const messageData = m_ui ? m_ui->GetMessageData() : nullptr;
    WFeatureTracker tracker;
    tracker.SetRegPath(m_strRegPathName);
    tracker.Track(messageData ? FormatText(L"%s_%s", messageData->GetAppContext(), feature) : CString(feature));
    return kVkaSuccess;
}

bool WVKACoreBase::SetResourceCenterSchedule(const ScheduleRuleValues& rule)
{
    if (m_strRegPathName.IsEmpty())
        return false;

    // Opened afresh each time: showing the resource centre moves the stored schedule on.
    WVKAScheduleDataIter schedule;
    return SetScheduleRecord(m_strRegPathName + L"\\ResourceCenter", kDefaultStage, &schedule, rule);
}

bool WVKACoreBase::SetScheduleRecord(const wchar_t* path, int stage, WVKAScheduleDataIter* schedule,
                                     const ScheduleRuleValues& rule)
{
    if (!schedule)
        return false;

    const RecordBuffer record = MakeTimeRecord(stage, rule.kind, rule.interval, rule.unit, rule.amount);
    if (!schedule->HasKind())
    {
        const std::string id = Encode(m_productId, CP_THREAD_ACP);
        ScheduleIds ids{};
        PackFourCharFields(ids, id.c_str(), id.c_str(), id.c_str());
        schedule->Open(record, WStringEx(path) + L"\\NuvixReg", ids);
    }
    if (!schedule->SetStageRecord(stage, record))
        return false;

    // "Every so many days" counts from now.
    if (rule.kind == ScheduleRule::DaysAtStart)
        schedule->SetLastLaunchTime(std::time(nullptr));
    return true;
}
