// Under the registry path:
//
//     msgtracking                          Version
//     msgtracking\<id>                     firsttimestamp (of what is pending), Totals
//     msgtracking\<id>\CustomData          the pending custom values
//     msgtracking\<id>\<source>\<type>     Count (pending), Totals
//     msg\<id>                             DNDFlag
#include "dimsgux/store/MsgTracker.h"

#include "nvxvka/base/Escape.h"
#include "nvxvka/base/Registry.h"

#include <algorithm>
#include <ctime>
#include <unordered_set>
#include <utility>

namespace
{
constexpr wchar_t kEvents[] = L"msgtracking";
constexpr wchar_t kFlags[] = L"msg";
constexpr wchar_t kCustomData[] = L"CustomData";
constexpr wchar_t kVersion[] = L"Version";
constexpr wchar_t kFirstTimestamp[] = L"firsttimestamp";
constexpr wchar_t kCount[] = L"Count";
constexpr wchar_t kTotals[] = L"Totals";
constexpr wchar_t kDoNotDisplay[] = L"DNDFlag";

constexpr DWORD kCurrentVersion = 2;
constexpr size_t kLongestKeyName = 255;
constexpr DWORD kCustomValueBytes = 64 * 1024;

// An id goes into a CDATA section as it stands, so it must also hold nothing that XML cannot carry.
bool IsKeyName(const CString& name)
{
    const std::wstring_view text = name;
    const auto isRefused = [](wchar_t unit) { return unit == L'\\' || unit < L' ' || unit >= 0xFFFE; };
    return !text.empty() && text.size() <= kLongestKeyName && std::ranges::none_of(text, isRefused);
}

// Not JoinPath: to the registry a slash is part of the name.
CString KeyPath(const CString& parent, const CString& name) { return parent + L'\\' + name; }

bool IsSourceName(const CString& name) { return IsKeyName(name) && !EqualsNoCase(name, kCustomData); }

bool HasActivity(HKEY events, const CString& messageId, const CString& source, const CString& type)
{
    if (!events || !IsKeyName(messageId) || !IsKeyName(type))
        return false;

    const auto hasTotal = [&](const CString& from) {
        return IsSourceName(from) &&
               RegReadDWord(events, KeyPath(messageId, KeyPath(from, type)), kTotals).value_or(0) > 0;
    };
    return source.IsEmpty() ? std::ranges::any_of(SubKeyNames(OpenKey(events, messageId).Get()), hasTotal)
                            : hasTotal(source);
}

bool HasDoNotDisplay(HKEY flags, const CString& messageId)
{
    return flags && IsKeyName(messageId) && RegReadValue(flags, messageId, kDoNotDisplay) == L"1";
}

// Asks about each message, except those that are known to have no key under the parent.
template <typename Question>
std::vector<bool> AskAboutEach(HKEY parent, std::span<const CString> messageIds, Question question)
{
    std::vector<bool> answers(messageIds.size());
    DWORD keyCount = 0;
    if (!parent || RegQueryInfoKeyW(parent, nullptr, nullptr, nullptr, &keyCount, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return answers;

    const bool listKeys = keyCount < messageIds.size();
    std::unordered_set<std::wstring> keys;
    for (const std::wstring& name : SubKeyNames(listKeys ? parent : nullptr))
        keys.insert(ToLower(name));

    for (size_t i = 0; i < messageIds.size(); ++i)
        answers[i] = (!listKeys || keys.contains(ToLower(messageIds[i]))) && question(messageIds[i]);
    return answers;
}

std::map<std::wstring, std::wstring> ReadCustomValues(HKEY message)
{
    std::map<std::wstring, std::wstring> values;
    const UniqueKey key = OpenKey(message, kCustomData);
    for (const std::wstring& name : ValueNames(key.Get()))
    {
        if (const std::optional<RegistryString> value = QueryString(key.Get(), name.c_str(), kCustomValueBytes))
            values[name] = value->text;
    }
    return values;
}

// A value that was set or changed after the report was built stays, and with it the key.
void DeleteCustomValues(HKEY message, const std::map<std::wstring, std::wstring>& reported)
{
    for (const auto& [name, value] : ReadCustomValues(message))
    {
        if (const auto sent = reported.find(name); sent != reported.end() && sent->second == value)
            RegDeleteValueIfExists(message, kCustomData, name);
    }
    if (ValueNames(OpenKey(message, kCustomData).Get()).empty())
        RegDeleteTreeW(message, kCustomData);
}

CString ElementUnlessEmpty(const wchar_t* name, const CString& content)
{
    return content.IsEmpty() ? CString() : FormatText(L"<%s>%s</%s>", name, content, name);
}
} // namespace

namespace NVXVKA
{
void WMsgTracker::SetRegPath(const wchar_t* path)
{
    WTracker::SetRegPath(path);

    const UniqueKey events = CreateStore(kEvents);
    const auto isOld = [&events] { return QueryRegDWordValue(events.Get(), kVersion).value_or(1) < kCurrentVersion; };
    if (!events || !isOld())
        return;

    // Asked again under the lock: another tracker may have converted the store, and recorded into it, meanwhile.
    const StoreLock lock;
    if (isOld())
    {
        LoadRecords();
        Reset();
        RegSetDWordValue(events.Get(), L"", kVersion, kCurrentVersion);
    }
}

void WMsgTracker::TrackEvent(const wchar_t* messageId, const wchar_t* source, const wchar_t* type)
{
    if (!IsKeyName(messageId) || !IsSourceName(source) || !IsKeyName(type))
        return;
    const UniqueKey message = CreateStore(KeyPath(kEvents, messageId));
    if (!message)
        return;

    const StoreLock lock;
    if (RegQueryExpandedValue(message.Get(), kFirstTimestamp).IsEmpty())
        RegSetStringValue(message.Get(), L"", kFirstTimestamp, std::to_wstring(std::time(nullptr)));
    Increment(message.Get(), KeyPath(source, type), kCount);
    Increment(message.Get(), KeyPath(source, type), kTotals);
    Increment(message.Get(), L"", kTotals);
}

bool WMsgTracker::GetActivityTotal(const wchar_t* messageId, const wchar_t* source, const wchar_t* type) const
{
    return HasActivity(OpenStore(kEvents).Get(), messageId, source, type);
}

std::vector<bool> WMsgTracker::GetActivityTotals(std::span<const CString> messageIds, const wchar_t* source,
                                                 const wchar_t* type) const
{
    const UniqueKey events = OpenStore(kEvents);
    return AskAboutEach(events.Get(), messageIds,
                        [&](const CString& id) { return HasActivity(events.Get(), id, source, type); });
}

void WMsgTracker::SetCustomData(const wchar_t* messageId, const wchar_t* name, const wchar_t* value)
{
    if (!IsKeyName(messageId))
        return;
    if (const UniqueKey message = CreateStore(KeyPath(kEvents, messageId)))
    {
        const StoreLock lock;
        RegSetStringValue(message.Get(), kCustomData, name, value);
    }
}

void WMsgTracker::SetDoNotDisplay(const wchar_t* messageId)
{
    if (!IsKeyName(messageId))
        return;
    if (const UniqueKey flags = CreateStore(kFlags))
        RegSetStringValue(flags.Get(), messageId, kDoNotDisplay, L"1");
}

bool WMsgTracker::IsDoNotDisplay(const wchar_t* messageId) const
{
    return HasDoNotDisplay(OpenStore(kFlags).Get(), messageId);
}

std::vector<bool> WMsgTracker::GetDoNotDisplayFlags(std::span<const CString> messageIds) const
{
    const UniqueKey flags = OpenStore(kFlags);
    return AskAboutEach(flags.Get(), messageIds, [&](const CString& id) { return HasDoNotDisplay(flags.Get(), id); });
}

WMsgTracker::Record WMsgTracker::ReadRecord(HKEY message)
{
    Record record{QueryRegDWordValue(message, kTotals).value_or(0),
                  RegQueryExpandedValue(message, kFirstTimestamp).GetString(),
                  ReadCustomValues(message),
                  {}};
    for (const std::wstring& source : SubKeyNames(message))
    {
        if (!IsSourceName(source))
            continue;

        std::vector<std::wstring> types = SubKeyNames(OpenKey(message, source.c_str()).Get());
        std::ranges::sort(types);
        for (const std::wstring& type : types)
        {
            if (const std::optional<DWORD> count = RegReadDWord(message, KeyPath(source, type), kCount))
                record.counts.push_back({source, type, *count});
        }
    }
    return record;
}

void WMsgTracker::LoadRecords()
{
    m_records.clear();
    m_loadedAt = std::time(nullptr);
    const UniqueKey events = OpenStore(kEvents);
    for (const std::wstring& id : SubKeyNames(events.Get()))
    {
        if (const UniqueKey message = IsKeyName(id) ? OpenKey(events.Get(), id.c_str()) : UniqueKey())
            m_records[id] = ReadRecord(message.Get());
    }
}

CString WMsgTracker::BuildDataList() const
{
    CString entries;
    for (const auto& [id, record] : m_records)
    {
        if (record.firstTimestamp.empty() && record.customValues.empty())
            continue;

        CString items;
        for (const auto& [name, value] : record.customValues)
            items += FormatText(L"<item name=\"%s\" value=\"%s\" />", EscapeXmlText(name), EscapeXmlText(value));
        entries += FormatText(L"<trackingdata id=\"%s\" timestamp=\"%s\" >%s</trackingdata>", EscapeXmlText(id),
                              EscapeXmlText(record.firstTimestamp), items);
    }
    return ElementUnlessEmpty(L"trackingdatalist", entries);
}

CString WMsgTracker::BuildActivityList() const
{
    struct Activity
    {
        std::wstring source;
        std::wstring type;
        CString counts;
    };

    std::vector<Activity> activities;
    for (const auto& [id, record] : m_records)
    {
        for (const PendingCount& pending : record.counts)
        {
            auto activity = std::ranges::find_if(activities, [&pending](const Activity& known) {
                return known.source == pending.source && known.type == pending.type;
            });
            if (activity == activities.end())
                activity = activities.insert(activity, {pending.source, pending.type, {}});
            if (pending.count > 0)
                activity->counts += FormatText(L"%s-%u;", id, pending.count);
        }
    }

    CString entries;
    for (Activity& activity : activities)
    {
        if (activity.counts.IsEmpty())
            continue;

        // CDATA has no escapes. An id that holds the closing marker is spread over two sections.
        activity.counts.Replace(L"]]>", L"]]]]><![CDATA[>");
        entries += FormatText(L"<trackingactivity source=\"%s\" type=\"%s\" ><![CDATA[ %s ]]></trackingactivity>",
                              EscapeXmlText(activity.source), EscapeXmlText(activity.type), activity.counts);
    }
    return ElementUnlessEmpty(L"trackingactivitylist", entries);
}

WStringEx WMsgTracker::BuildRequest()
{
    LoadRecords();
    return L"<request version=\"2\" type=\"message_tracking\">\n<messagetracking>" + BuildDataList() +
           BuildActivityList() + L"</messagetracking>\n</request>\n";
}

void WMsgTracker::ClearRecord(HKEY message, const Record& reported) const
{
    const StoreLock lock;
    if (!reported.firstTimestamp.empty())
    {
        // What was recorded since the report was built is still pending, and began no earlier than that.
        if (QueryRegDWordValue(message, kTotals).value_or(0) != reported.totals)
            RegSetStringValue(message, L"", kFirstTimestamp, std::to_wstring(m_loadedAt));
        else
            RegDeleteValueW(message, kFirstTimestamp);
    }
    if (!reported.customValues.empty())
        DeleteCustomValues(message, reported.customValues);
    for (const PendingCount& pending : reported.counts)
    {
        if (pending.count > 0)
            Subtract(message, KeyPath(pending.source, pending.type), kCount, pending.count);
    }
}

void WMsgTracker::Reset()
{
    for (const auto& [id, record] : std::exchange(m_records, {}))
    {
        if (const UniqueKey message = OpenStore(KeyPath(kEvents, id), KEY_READ | KEY_WRITE))
            ClearRecord(message.Get(), record);
    }
}
} // namespace NVXVKA
