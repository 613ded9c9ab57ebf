#include "interfaces/IIterativeXMLMessageSequencer.h"
#include "tests/support/fixtures/Engine.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

// The engine asks whether a folder holds a list through this import.
extern void* g_fileAttributesImport asm("__imp_GetFileAttributesW");

namespace
{
using test::IdsOf;
using test::Message;

std::wstring MessagesFolder() { return test::Product().UserCache(2) + L"Messages"; }

TEST(Queries, ListsFollowTypeRulesAndContext)
{
    const test::Engine engine({
        Message("low").With("type", "News").With("priority", "1").With("pushdisplaytype", "Popup"),
        Message("high").With("type", "News").With("priority", "9").In("Paint"),
        Message("expired").With("type", "News").With("valid-to", "1000000000").With("pushdisplaytype", "Popup"),
        Message("it's").With("type", "Update").With("priority", "5").In("Trace"),
    });

    EXPECT_EQ(IdsOf(engine->SelectMessageList(L"", false, nullptr)), L"low,high,expired,it's");
    EXPECT_EQ(IdsOf(engine->SelectMessageList(L"", true, nullptr)), L"low");
    EXPECT_EQ(IdsOf(engine->SelectMessageList(L"News", true, L"Paint")), L"high,low");
    EXPECT_EQ(IdsOf(engine->SelectMessageList(L"", true, L"Trace")), L"it's,low");
    EXPECT_EQ(IdsOf(engine->SelectMessagesByContext(L"Paint")), L"high,low");
    EXPECT_EQ(engine->GetMessageCountByContext(L"Other"), 1U);
    EXPECT_EQ(engine->HasMessages(L"News", false), 1U);
    EXPECT_EQ(engine->HasMessages(L"News", true), 3U);

    EXPECT_EQ(IdsOf(engine->SelectMessages(L"it's")), L"it's");
    EXPECT_EQ(IdsOf(engine->SelectMessages(L"1 or 1")), L"");
    EXPECT_EQ(IdsOf(engine->SelectMessages(L"")), L"low,high,expired,it's");
    EXPECT_EQ(IdsOf(engine->GetSortedMessageList(engine->SelectMessages(L""), L"type", L"Update")), L"it's");

    EXPECT_EQ(IdsOf(engine->GetPushMessages(PushDisplayType::Popup, true)), L"low");
    engine->SetDoNotDisplay(L"low");
    EXPECT_EQ(Dom::Count(engine->GetPushMessages(PushDisplayType::Popup, true)), 0);
}

TEST(Queries, AttributesNeedRoomForTheTerminator)
{
    const test::Engine engine({Message("1").With("title", "Hello").Detail("page")});
    wchar_t text[32] = L"";
    size_t length = 5;
    EXPECT_FALSE(engine->GetMessageAttributeById(L"1", L"title", text, &length));
    ASSERT_EQ(length, 6U);
    EXPECT_TRUE(engine->GetMessageAttributeById(L"1", L"title", text, &length));
    EXPECT_STREQ(text, L"Hello");

    length = std::size(text);
    EXPECT_FALSE(engine->GetMessageAttributeById(L"2", L"title", text, &length));
    EXPECT_FALSE(engine->GetMessageAttributeById(L"1", L"missing", text, &length));
    EXPECT_FALSE(engine->GetMessageAttributeById(L"1", nullptr, text, &length));
    EXPECT_FALSE(engine->GetMessageContentAttribute(L"1", L"body", L"localpath", text, &length));
    EXPECT_FALSE(engine->GetMessageContentAttribute(nullptr, L"detail", L"localpath", text, &length));
    ASSERT_EQ(length, std::size(text));
    EXPECT_TRUE(engine->GetMessageDefaultContentAttribute(L"1", L"localpath", text, &length));
    EXPECT_STREQ(text, L"1/detail.htm");

    length = 0;
    EXPECT_TRUE(engine->GetLanguageCode(LANG_GERMAN | SUBLANG_GERMAN << 10, nullptr, &length));
    ASSERT_EQ(length, 3U);
    EXPECT_TRUE(engine->GetLanguageCode(LANG_GERMAN | SUBLANG_GERMAN << 10, text, &length));
    EXPECT_STREQ(text, L"DE");
}

TEST(Queries, IdsAndPathsNeedRoomToSpare)
{
    const test::Engine engine({Message("gone").With("valid-to", "1000000000"), Message("7").Body("b").Detail("d")});
    const struct
    {
        std::function<bool(wchar_t*, int*)> ask;
        std::wstring answer;
    } cases[] = {
        {[&](wchar_t* b, int* n) { return engine->GetMessageIdAt(L"", 0, b, n, false); }, L"7"},
        {[&](wchar_t* b, int* n) { return engine->GetMessageIdAt(L"", 0, b, n, true); }, L"gone"},
        {[&](wchar_t* b, int* n) { return engine->GetMessageContentFolder(L"7", b, n); }, MessagesFolder() + L"\\7"},
        {[&](wchar_t* b, int* n) { return engine->GetBodyLocalPath(L"7", b, n); }, MessagesFolder() + L"\\7\\body.htm"},
        {[&](wchar_t* b, int* n) { return engine->GetDetailLocalPath(L"7", b, n); },
         MessagesFolder() + L"\\7\\detail.htm"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(test::Narrow(c.answer));
        wchar_t text[MAX_PATH] = L"";
        const int needed = static_cast<int>(c.answer.size()) + 1;
        int length = needed;
        EXPECT_FALSE(c.ask(text, &length));
        EXPECT_EQ(length, needed);

        length = needed + 1;
        EXPECT_TRUE(c.ask(text, &length));
        EXPECT_EQ(text, c.answer);
        EXPECT_EQ(length, needed);
    }

    wchar_t text[MAX_PATH];
    int length = MAX_PATH;
    EXPECT_FALSE(engine->GetMessageIdAt(L"", 1, text, &length, false));
    EXPECT_FALSE(engine->GetMessageIdAt(L"", UINT_MAX, text, &length, false));
    EXPECT_FALSE(engine->GetMessageContentFolder(L"gone", text, &length));
    EXPECT_FALSE(engine->GetDetailLocalPath(L"none", text, &length));
    EXPECT_EQ(length, MAX_PATH);
}

TEST(Queries, TheBodyIsTheInlineTextOrTheFirstLineOfItsFile)
{
    const auto message = [](const std::string& file, const std::string& text = {}) {
        return "<message id='m'><contents><content type='body' localpath='" + file + "'>" + text +
               "</content></contents></message>";
    };
    test::WriteBytes(MessagesFolder() + L"\\Messages.xml", "<messages>" + message("two.htm", "inline") +
                                                               message("two.htm") + message("missing.htm") +
                                                               message("../secret.txt") + "</messages>");
    test::WriteBytes(MessagesFolder() + L"\\two.htm", "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F\r\nsecond");
    test::WriteBytes(MessagesFolder() + L"\\..\\secret.txt", "secret");
    const test::Engine engine;

    const struct
    {
        int index;
        int result;
        const wchar_t* body;
    } cases[] = {{0, 0, L"inline"}, {1, 0, L"Gr\u00FC\u00DF"}, {2, 1, L""}, {3, 1, L""}, {4, 1, L""}, {-1, 1, L""}};
    for (const auto& c : cases)
    {
        wchar_t text[7] = L"";
        size_t length = std::size(text);
        EXPECT_EQ(engine->GetMessageBody(L"", c.index, text, &length), c.result) << c.index;
        EXPECT_STREQ(text, c.body) << c.index;
    }

    wchar_t text[6];
    size_t length = std::size(text);
    EXPECT_EQ(engine->GetMessageBody(L"", 0, text, &length), kVkaBufferTooSmall);
    EXPECT_EQ(length, 7U);
}

TEST(Queries, TheWalkGoesOnInTheNextRunAndFollowsTheContext)
{
    const auto next = [](const test::Engine& engine) { return test::IdOf(engine->GetMessageSequencer()->GetNext()); };
    {
        const test::Engine first({Message("a").With("modified-timestamp", "4"),
                                  Message("b").With("modified-timestamp", "3"),
                                  Message("trace").With("modified-timestamp", "2").In("Trace"),
                                  Message("paint").With("modified-timestamp", "1").In("Paint")});
        EXPECT_EQ(next(first), L"a");
    }

    const test::Engine second;
    EXPECT_EQ(next(second), L"b");
    EXPECT_EQ(next(second), L"paint");
    EXPECT_EQ(next(second), L"a");
    second->SetAppContext(L"Trace");
    EXPECT_EQ(next(second), L"b");
    EXPECT_EQ(next(second), L"trace");
}

// Each time the test's thread asks for a file's attributes, the folder of the list is read first, as another thread
// might read it then.
IMessageData* g_watched = nullptr;
DWORD g_watchingThread = 0;
std::vector<std::wstring> g_foldersSeen;

DWORD WINAPI ReadTheFolderThenGetAttributes(const wchar_t* path)
{
    static const auto getAttributes =
        FindExport<decltype(&GetFileAttributesW)>(GetModuleHandleW(L"kernel32"), "GetFileAttributesW");
    if (g_watched && GetCurrentThreadId() == g_watchingThread)
    {
        wchar_t folder[MAX_PATH] = L"";
        size_t length = std::size(folder);
        g_foldersSeen.emplace_back(g_watched->GetMessageFolder(folder, &length) ? folder : L"(none)");
    }
    return getAttributes(path);
}

TEST(Queries, WhileTheListIsChosenTheFolderIsNeverOneWithoutAList)
{
    const test::Product product;
    test::WriteMessages(product.CommonCache() + L"Messages", {Message("installed")});
    const test::Engine engine;
    {
        g_watched = &engine.Data();
        g_watchingThread = GetCurrentThreadId();
        const test::ImportPatch watch(g_fileAttributesImport, ReadTheFolderThenGetAttributes);
        engine.Data().LoadMessageList();
        g_watched = nullptr;
    }
    ASSERT_FALSE(g_foldersSeen.empty());
    for (const std::wstring& folder : g_foldersSeen)
        EXPECT_EQ(folder, product.CommonCache() + L"Messages");
    EXPECT_EQ(IdsOf(engine->SelectMessages(L"")), L"installed");
}

TEST(Queries, TheInstalledMessagesServeUntilTheUserHasSome)
{
    const test::Product product;
    test::WriteMessages(product.CommonCache() + L"Messages", {Message("installed").Body("Welcome")});
    const test::Engine engine;
    EXPECT_EQ(IdsOf(engine->SelectMessages(L"")), L"installed");
    EXPECT_EQ(engine->GetMessageFilePath(L"a/b").View(), product.CommonCache() + L"Messages\\a\\b");

    test::WriteMessages(MessagesFolder(), {Message("own")});
    engine.Data().LoadMessageList();
    EXPECT_EQ(IdsOf(engine->SelectMessages(L"")), L"own");
    EXPECT_EQ(engine->GetMessageFilePath(L"a/b").View(), MessagesFolder() + L"\\a\\b");
}
} // namespace
