#include "ListFixture.h"
#include "nvxvka/base/Logger.h"
#include "platform/WorkerThread.h"
#include "tests/support/EngineLog.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
using test::Message;

// "a b c", or "null" for no list.
std::string Ids(IXMLDOMNodeList* list)
{
    std::string ids;
    for (const IXMLDOMNodePtr& message : Dom::Items(list))
        ids += (ids.empty() ? "" : " ") + test::Narrow(Dom::Attribute(message, L"id"));
    return list ? ids : "null";
}

IXMLDOMNodePtr Node(const Message& message) { return Dom::Root(Dom::Parse(test::Widen(message.CachedXml()))); }

class MessageList : public ListFixture
{
protected:
    IXMLDOMNodeListPtr All(const wchar_t* type = nullptr, const wchar_t* context = nullptr)
    {
        return handler.GetMessages(type, false, nullptr, context, kTrackerKey);
    }
    IXMLDOMNodeListPtr Shown(const wchar_t* type = nullptr, const wchar_t* context = nullptr)
    {
        return handler.GetMessages(type, true, nullptr, context, kTrackerKey);
    }
};

TEST_F(MessageList, UnclickedMessagesRankAHundredHigherAndNewerOnesBreakTies)
{
    Load({Ranked("clicked5", "5"), Ranked("undated", "5").Without("modified-timestamp"), Ranked("older", "5", "10"),
          Ranked("newer", "5", "20"), Ranked("newest", "5", "18446744073709551615"), Ranked("clicked100", "100"),
          Ranked("clicked106", "106"), Ranked("highest", "2147483647"), Ranked("negative", "-200"),
          Ranked("unranked", "none")});
    for (const wchar_t* id : {L"clicked5", L"clicked100", L"clicked106"})
        tracker.TrackEvent(id, L"MsgWnd", L"Click");
    tracker.TrackEvent(L"newer", L"MsgWnd", L"View");
    tracker.TrackEvent(L"older", L"Center", L"Click");

    EXPECT_EQ(Ids(Shown()), "highest clicked106 newest newer older undated clicked100 unranked clicked5 negative");
    EXPECT_EQ(Ids(handler.GetMessages(nullptr, true, nullptr, nullptr, nullptr)), Ids(All()));
}

TEST_F(MessageList, ClicksInMidSortLeaveTheOrderWhole)
{
    constexpr int kCount = 60;
    test::Messages messages;
    for (int i = 0; i < kCount; ++i)
        messages.push_back(Message(std::to_string(i)).With("modified-timestamp", std::to_string(i)));
    Load(messages);

    const std::jthread clicker([](const std::stop_token& stop) {
        for (DWORD i = 0; !stop.stop_requested(); ++i)
            test::SetDword(HKEY_CURRENT_USER,
                           kTrackerKey + (L"\\msgtracking\\" + std::to_wstring(i % kCount)) + L"\\MsgWnd\\Click",
                           L"Totals", i / kCount % 2);
    });

    // Whichever count as clicked, they are two runs from the newest to the oldest.
    for (int round = 0; round < 20; ++round)
    {
        std::vector<int> ids;
        for (const IXMLDOMNodePtr& message : Dom::Items(Shown()))
            ids.push_back(_wtoi(Dom::Attribute(message, L"id")));
        ASSERT_EQ(ids.size(), messages.size());
        ASSERT_TRUE(std::is_sorted(std::ranges::is_sorted_until(ids, std::greater()), ids.end(), std::greater()));
    }
}

TEST_F(MessageList, OnlyAFilteredListMindsTheTargetingRules)
{
    Load({Message("a"), Expired(Message("b")), Message("c").With("visibility", "/userinfo[@country='CA']"),
          Message("d").Without("id")});
    EXPECT_EQ(Ids(All()), "a b c ");
    EXPECT_EQ(Ids(Shown()), "a");

    handler.SetUserInfo(L"<userinfo country='CA'/>");
    EXPECT_EQ(Ids(Shown()), "a c");
}

TEST_F(MessageList, ContextsNarrowAList)
{
    Load({Message("any"), Message("bound").In("center").In("archive")});
    EXPECT_EQ(Ids(Shown(nullptr, L"archive")), "any bound");
    EXPECT_EQ(Ids(Shown(nullptr, L"Center")), "any");
    EXPECT_EQ(Ids(Shown()), "any");
    EXPECT_EQ(Ids(All(nullptr, L"other")), "any");
    EXPECT_EQ(Ids(All(nullptr, L"")), "any bound");
    EXPECT_EQ(Ids(handler.FilterByContext(All(), L"center")), "any bound");
    EXPECT_EQ(Ids(handler.FilterByContext(All(), nullptr)), "any");
    EXPECT_EQ(Ids(handler.FilterByContext(All(L"none"), L"center")), "null");
}

TEST_F(MessageList, TypeAndAttributeAreComparedAsValues)
{
    Load({Message("a").With("type", "Update"), Message("b").With("type", "update"), Message("c").With("type", "'\"]"),
          Expired(Message("d").With("type", "Old"))});
    EXPECT_EQ(Ids(Shown(L"Update")), "a");
    EXPECT_EQ(Ids(All(L"'\"]")), "c");
    EXPECT_EQ(Ids(All(L"x' or @id='a")), "");
    EXPECT_EQ(Ids(Shown(L"Old")), "");
    EXPECT_EQ(Ids(Shown(L"none")), "null");

    EXPECT_EQ(Ids(handler.SelectByAttribute(All(), L"type", L"update")), "b");
    EXPECT_EQ(Ids(handler.SelectByAttribute(All(), L"type", L"none")), "");
    EXPECT_EQ(Ids(handler.SelectByAttribute(All(L"none"), L"type", L"update")), "null");
    EXPECT_EQ(Ids(handler.SelectByAttribute(nullptr, L"type", L"update")), "null");
}

TEST_F(MessageList, FindsMessagesInsideAServersAnswer)
{
    const std::string messages = test::MessagesXml({Message("a").With("type", "Update").Detail("job"), Message("b"),
                                                    Expired(Message("c").With("type", "Update"))});
    IXMLDOMDocumentPtr answer = Dom::Parse(L"<multipart xmlns='urn:nuvix:dynamic-messages'><response>" +
                                           test::Widen(messages) + L"</response></multipart>");
    EXPECT_EQ(Ids(handler.GetMessages(nullptr, false, answer, nullptr, nullptr)), "a b c");
    EXPECT_EQ(Ids(handler.GetMessages(L"Update", false, answer, nullptr, nullptr)), "");

    const IXMLDOMNodeListPtr updates =
        handler.GetMessagesFromDocument(L"Update", true, Dom::SelectNode(answer, L"//messages"), nullptr, nullptr);
    answer.Reset();
    ASSERT_EQ(Ids(updates), "a");
    EXPECT_EQ(handler.GetContent(Dom::Items(updates)[0]), L"detail");
}

TEST_F(MessageList, PushListGoesByPriorityThenFromLastToFirst)
{
    const auto popup = [](const char* id, const char* priority) {
        return Ranked(id, priority).With("pushdisplaytype", "Popup");
    };
    Load({popup("a", "1").In("other"), popup("b", "3"), popup("c", "3"), popup("refused", "9"),
          Expired(popup("old", "9")), Message("n").With("pushdisplaytype", "None"),
          Message("u").With("pushdisplaytype", "Bubble")});
    tracker.SetDoNotDisplay(L"refused");
    tracker.TrackEvent(L"c", L"MsgWnd", L"Click");

    const auto push = [&](PushDisplayType type, bool filter) {
        return Ids(handler.GetPushMessages(type, filter, kTrackerKey));
    };
    EXPECT_EQ(push(PushDisplayType::Popup, true), "c b a");
    EXPECT_EQ(push(PushDisplayType::Popup, false), "a b c refused old");
    EXPECT_EQ(push(PushDisplayType::None, true), "n");
    EXPECT_EQ(push(PushDisplayType::Bubble, true), "u");
    EXPECT_EQ(push(PushDisplayType::Custom, true), "");
    EXPECT_EQ(push(PushDisplayType{4}, true), "null");
}

TEST_F(MessageList, MissingFileKeepsTheListAndABrokenOneEmptiesIt)
{
    NVXVKA::CVKALogger::Init();
    EXPECT_FALSE(handler.MessagesFileExists());
    EXPECT_EQ(Ids(All()), "null");
    EXPECT_EQ(Ids(handler.GetPushMessages(PushDisplayType::Popup, true, kTrackerKey)), "null");
    EXPECT_NE(test::EngineLog().find("Error, file could not be found: " + test::Narrow(folder) + "\\Messages.xml"),
              std::string::npos);

    test::WriteMessages(folder, {Message("a")});
    EXPECT_EQ(Ids(All()), "a");

    handler.SetFolder(test::Path(L"Other").c_str());
    EXPECT_TRUE(handler.LoadMessageList());
    EXPECT_EQ(Ids(All()), "a");

    test::WriteBytes(test::Path(L"Other\\Messages.xml"), "<messages><message id='b'/>");
    EXPECT_TRUE(handler.LoadMessageList());
    EXPECT_EQ(Ids(All()), "");
}

TEST_F(MessageList, LoadsAFileThatAnotherProgramIsReading)
{
    test::WriteMessages(folder, {Message("a")});
    const UniqueHandle reader(
        CreateFileW(handler.GetMessagesXmlPath(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    EXPECT_TRUE(handler.MessagesFileExists());
    EXPECT_EQ(Ids(All()), "a");
}

TEST_F(MessageList, WithoutAFolderTheWorkingFolderIsNotRead)
{
    test::WriteMessages(test::Path(), {Message("planted")});
    handler.SetFolder(nullptr);
    EXPECT_FALSE(handler.MessagesFileExists());
    EXPECT_FALSE(handler.LoadMessageList());
}

TEST_F(MessageList, ListsOutliveAReloadAndCopiesAreTheCallersOwn)
{
    Load({Message("a")});
    const IXMLDOMNodeListPtr view = All();
    const IXMLDOMNodeListPtr copies = Shown();
    Dom::SetAttribute(Dom::Items(copies).at(0), L"id", L"changed");
    EXPECT_EQ(Ids(Shown()), "a");

    Load({Message("b")});
    EXPECT_EQ(Ids(view), "a");
    EXPECT_EQ(Ids(copies), "changed");
    EXPECT_EQ(Ids(Shown()), "b");
}

TEST_F(MessageList, EachThreadHasOneDocumentOfItsOwn)
{
    Load({Message("a")});
    const IXMLDOMDocumentPtr own = handler.EnsureLoaded();
    WorkerThread worker;
    ASSERT_TRUE(worker.Start([&] { EXPECT_NE(handler.EnsureLoaded().Get(), own.Get()); }));
    ASSERT_TRUE(worker.Wait(INFINITE));
    EXPECT_EQ(handler.EnsureLoaded().Get(), own.Get());
}

TEST_F(MessageList, ReadersSeeWholeListsWhileWorkersReload)
{
    const std::wstring other = test::Path(L"Other");
    test::WriteMessages(other, {Ranked("c", "1").With("validity", "/systeminfo"), Ranked("d", "2")});
    handler.SetSystemInfo(L"<systeminfo online='false'/>");
    Load({Ranked("a", "1").With("validity", "/systeminfo"), Ranked("b", "2")});

    const auto read = [&] {
        const std::string ids = Ids(Shown());
        EXPECT_TRUE(ids == "b a" || ids == "d c") << ids;
    };
    std::atomic<bool> done = false;
    WorkerThread bubble;
    ASSERT_TRUE(bubble.Start([&] {
        while (!done)
            read();
    }));

    for (int round = 0; round < 100; ++round)
    {
        const bool second = round % 2 == 0;
        WorkerThread retrieval;
        EXPECT_TRUE(retrieval.Start([&] {
            handler.SetOnline(second);
            handler.SetFolder((second ? other : folder).c_str());
            handler.LoadMessageList();
        }));
        while (retrieval.IsRunning())
            read();
        EXPECT_EQ(Ids(Shown()), second ? "d c" : "b a");
    }
    done = true;
    EXPECT_TRUE(bubble.Wait(INFINITE));
}

TEST_F(MessageList, FilePathsStayInsideTheFolder)
{
    handler.SetFolder(L"C:/Cache");
    const struct
    {
        const wchar_t* name;
        const wchar_t* path;
    } cases[] = {
        {L"1/body.htm", L"C:\\Cache\\1\\body.htm"},
        {L"/images/", L"C:\\Cache\\images\\"},
        {L"page.htm?id=1#top", L"C:\\Cache\\page.htm?id=1#top"},
        {nullptr, L"C:\\Cache"},
        {L"../secret.txt", L""},
        {L"page.htm?/../../secret.txt", L""},
        {L"D:\\secret.txt", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(handler.GetFilePath(c.name).View()), c.path);

    wchar_t buffer[9] = L"";
    size_t size = 0;
    EXPECT_TRUE(handler.GetFolder(nullptr, &size));
    EXPECT_EQ(size, 8U);
    EXPECT_FALSE(handler.GetFolder(buffer, &size));
    EXPECT_TRUE(handler.GetFolder(buffer, &++size));
    EXPECT_STREQ(buffer, L"C:/Cache");
}

TEST_F(MessageList, ContentAttributeTellsTheRoomThatItNeeds)
{
    const IXMLDOMNodePtr message = Node(Message("1").Content("body", "", "inline").Content("detail", "d.htm", ""));
    const struct
    {
        const wchar_t* type;
        size_t size;
        bool answer;
        size_t sizeAfter;
        const wchar_t* text;
    } cases[] = {
        {L"detail", 8, true, 6, L"d.htm"}, {L"detail", 6, true, 6, L"d.htm"},
        {L"detail", 5, false, 6, L"-"},    {L"detail", 0, true, 6, L"-"},
        {L"body", 8, false, 8, L"-"},      {L"x' or @type='detail", 8, false, 8, L"-"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(test::Narrow(c.type) + ' ' + std::to_string(c.size));
        wchar_t buffer[8] = L"-";
        size_t size = c.size;
        EXPECT_EQ(handler.GetContentAttribute(message, c.type, L"localpath", buffer, &size), c.answer);
        EXPECT_EQ(size, c.sizeAfter);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST_F(MessageList, LocalContentIsTheBodyOrElseTheDetail)
{
    const auto localPath = [&](IXMLDOMNode* message) {
        wchar_t buffer[MAX_PATH] = L"";
        size_t size = std::size(buffer);
        return CString(handler.GetLocalContentAttribute(message, L"localpath", buffer, &size) ? buffer : L"none");
    };
    EXPECT_EQ(localPath(Node(Message("1").Detail("d").Body("b"))), L"1/body.htm");
    EXPECT_EQ(localPath(Node(Message("1").Content("body", "", "inline").Detail("d"))), L"1/detail.htm");
    EXPECT_EQ(localPath(Node(Message("1").Content("", "untyped.htm", ""))), L"none");
    EXPECT_EQ(localPath(nullptr), L"none");
}
} // namespace
