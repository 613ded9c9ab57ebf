/*
 * Gives the list tests a handler on a sandbox folder, a tracking store, and short ways to build
 * messages. The constructor only sets the paths; nothing is read until Load() has written the
 * messages and let the handler list them.
 */
#pragma once

#include "dimsgux/list/MsgXMLHandler.h"
#include "dimsgux/store/MsgTracker.h"
#include "tests/support/Messages.h"
#include "tests/support/Printers.h"

// A handler on a folder of the sandbox, and the tracking store that orders its lists.
class ListFixture : public testing::Test
{
protected:
    static constexpr const wchar_t* kTrackerKey = L"Software\\Product";

    ListFixture()
    {
        handler.SetFolder(folder.c_str());
        tracker.SetRegPath(kTrackerKey);
    }

    void Load(const test::Messages& messages)
    {
        test::WriteMessages(folder, messages);
        ASSERT_TRUE(handler.LoadMessageList());
    }

    const std::wstring folder = test::Path(L"Cache\\Messages");
    NVXVKA::CMsgXMLHandler handler;
    NVXVKA::WMsgTracker tracker;
};

inline test::Message Ranked(const char* id, const char* priority, const char* modified = "1")
{
    return test::Message(id).With("priority", priority).With("modified-timestamp", modified);
}

// The time is in Unix seconds and long past.
inline test::Message Expired(test::Message message) { return message.With("valid-to", "1000000000"); }
