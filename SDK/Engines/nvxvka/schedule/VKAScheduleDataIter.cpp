// Where a schedule and its counters are kept.
#include "nvxvka/schedule/VKAScheduleDataIter.h"

#include "nvxvka/base/Hex.h"
#include "nvxvka/base/Registry.h"
#include "platform/Text.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr wchar_t kSchedule[] = L"Schedule";
constexpr wchar_t kOriginalSchedule[] = L"OriginalSchedule";
constexpr wchar_t kLastLaunchCount[] = L"LastLaunchCount";
constexpr wchar_t kLastLaunchTime[] = L"LastLaunchTime";
constexpr wchar_t kStartDate[] = L"StartDate";

// An empty key means that there is none. The registry would take it for the root, so the helpers below pass it over.
std::wstring ItemKey(const wchar_t* baseKey, const ScheduleIds& ids, size_t index)
{
    if (IsNullOrEmpty(baseKey))
        return {};
    const char* field = &ids[index * kScheduleIdLength];
    const std::wstring id = Decode({field, strnlen(field, kScheduleIdLength)}, CP_THREAD_ACP);
    return id.empty() ? baseKey : baseKey + (L'\\' + id);
}

long long ReadNumber(const std::wstring& key, const wchar_t* name)
{
    return key.empty() ? 0 : _wtoi64(RegReadValue(HKEY_CURRENT_USER, key, name).GetString());
}

void WriteNumber(const std::wstring& key, const wchar_t* name, long long number)
{
    if (!key.empty())
        RegSetStringValue(HKEY_CURRENT_USER, key, name, std::to_wstring(number));
}

bool WriteBuffer(const std::wstring& key, const wchar_t* name, const RecordBuffer& buffer)
{
    return !key.empty() && RegSetBinaryValue(HKEY_CURRENT_USER, key, name, buffer.data(), buffer.size());
}

void DeleteValue(const std::wstring& key, const wchar_t* name)
{
    if (!key.empty())
        RegDeleteValueIfExists(HKEY_CURRENT_USER, key, name);
}
} // namespace

bool WVKAScheduleDataIter::Open(RecordBuffer defaultSchedule, const wchar_t* baseKey, const ScheduleIds& ids)
{
    m_open = true;
    SetKeys(baseKey, ids);
    if (Attach(LoadScheduleBlob(), RecordKind::Schedule))
        return true;
    if (!Attach(std::move(defaultSchedule), RecordKind::Schedule))
        return false;

    SaveSchedule(GetBuffer());
    SaveOriginalSchedule(GetBuffer());
    SetStartDate(std::time(nullptr));
    return true;
}

bool WVKAScheduleDataIter::LoadFromText(const wchar_t* text)
{
    RecordBuffer buffer = HexDecode(Encode(OrEmpty(text), CP_THREAD_ACP));
    return IsWellFormed(buffer) && Attach(std::move(buffer), RecordKind::Schedule);
}

void WVKAScheduleDataIter::SetKeys(const wchar_t* baseKey, const ScheduleIds& ids)
{
    m_scheduleKey = ItemKey(baseKey, ids, 0);
    m_launchKey = ItemKey(baseKey, ids, 1);
    m_startKey = ItemKey(baseKey, ids, 2);
}

RecordBuffer WVKAScheduleDataIter::LoadScheduleBlob() const
{
    if (m_scheduleKey.empty())
        return {};

    RecordBuffer buffer = RegReadBinary(HKEY_CURRENT_USER, m_scheduleKey, kSchedule);
    if (buffer.empty())
        buffer = RegReadBinary64(HKEY_LOCAL_MACHINE, m_scheduleKey, kSchedule);
    if (buffer.empty())
        buffer = RegReadBinary(HKEY_CURRENT_USER, m_scheduleKey, kOriginalSchedule);
    return IsWellFormed(buffer) ? buffer : RecordBuffer();
}

int WVKAScheduleDataIter::GetLastLaunchCount() const
{
    return static_cast<int>(ReadNumber(m_launchKey, kLastLaunchCount));
}

void WVKAScheduleDataIter::SetLastLaunchCount(int count) const { WriteNumber(m_launchKey, kLastLaunchCount, count); }

bool WVKAScheduleDataIter::GetLastLaunchTime(std::time_t& time) const
{
    time = ReadNumber(m_launchKey, kLastLaunchTime);
    return time != 0;
}

void WVKAScheduleDataIter::SetLastLaunchTime(std::time_t time) const
{
    WriteNumber(m_launchKey, kLastLaunchTime, time);
}

bool WVKAScheduleDataIter::GetStartDate(std::time_t& time) const
{
    time = ReadNumber(m_startKey, kStartDate);
    return time != 0;
}

void WVKAScheduleDataIter::SetStartDate(std::time_t time) const { WriteNumber(m_startKey, kStartDate, time); }

void WVKAScheduleDataIter::DeleteStartDate() const { DeleteValue(m_startKey, kStartDate); }

bool WVKAScheduleDataIter::SaveSchedule(const RecordBuffer& schedule) const
{
    return WriteBuffer(m_scheduleKey, kSchedule, schedule);
}

bool WVKAScheduleDataIter::SaveOriginalSchedule(const RecordBuffer& schedule) const
{
    return WriteBuffer(m_scheduleKey, kOriginalSchedule, schedule);
}

void WVKAScheduleDataIter::DeleteSchedule() const { DeleteValue(m_scheduleKey, kSchedule); }
