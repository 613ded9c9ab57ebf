#pragma once

#include "CString.h"
#include "dimsgux/store/Tracker.h"

#include <ctime>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace NVXVKA
{
// What the user does with each message. Ids, sources and types become the names of registry keys, so their letter case
// does not count, and one that cannot be the name of a single key (empty, too long, with a backslash or a control
// character) is neither recorded nor found.
class WMsgTracker : public WTracker
{
public:
    // Also brings a store of the first format up to date, which drops what was pending in it.
    void SetRegPath(const wchar_t* path) override;

    void TrackEvent(const wchar_t* messageId, const wchar_t* source, const wchar_t* type);

    // Whether the message ever had such an event: from that source, or from any when the source is empty.
    bool GetActivityTotal(const wchar_t* messageId, const wchar_t* source, const wchar_t* type) const;

    // A value that goes to the server with the next report.
    void SetCustomData(const wchar_t* messageId, const wchar_t* name, const wchar_t* value);

    void SetDoNotDisplay(const wchar_t* messageId);
    bool IsDoNotDisplay(const wchar_t* messageId) const;

    // GetActivityTotal and IsDoNotDisplay for a whole list, in its order. The registry is asked about the messages of
    // the list or about those of the store, whichever are fewer.
    std::vector<bool> GetActivityTotals(std::span<const CString> messageIds, const wchar_t* source,
                                        const wchar_t* type) const;
    std::vector<bool> GetDoNotDisplayFlags(std::span<const CString> messageIds) const;

    // The "message_tracking" item, which is there even when it reports nothing.
    WStringEx BuildRequest() override;
    void Reset() override;

private:
    struct PendingCount
    {
        std::wstring source;
        std::wstring type;
        DWORD count;
    };

    struct Record
    {
        DWORD totals = 0;
        std::wstring firstTimestamp;
        std::map<std::wstring, std::wstring> customValues;
        std::vector<PendingCount> counts;
    };

    static Record ReadRecord(HKEY message);
    void ClearRecord(HKEY message, const Record& reported) const;

    void LoadRecords();
    CString BuildDataList() const;
    CString BuildActivityList() const;

    std::map<std::wstring, Record> m_records; // by message id
    std::time_t m_loadedAt = 0;
};
} // namespace NVXVKA
