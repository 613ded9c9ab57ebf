/*
 * The tests send requests to a local test server and check how its answers are merged into the
 * cache on disk. Each sets the next answer, sends it through Retrieve, SendInline or Send, and
 * then reads the active cache with Cached, Body or Active. There are two numbered caches. A
 * successful retrieval builds the inactive one from the active one and the answer, then switches
 * to it, while a failed one leaves the active number alone. Paths from Active therefore have to be
 * asked for again after each request.
 */
#include "tests/dimsgux/server/Client.h"

namespace
{
Message Dated(const std::string& id, const std::string& timestamp, const std::string& body)
{
    return Message(id).With("modified-timestamp", timestamp).Body(body);
}

struct Merge : Client
{
    // Both arguments go into single-quoted attributes unescaped, so they must not hold an
    // apostrophe, an ampersand or a less-than sign.
    std::string Download(const std::string& path, const std::string& localPath)
    {
        return "<download url='" + test::Narrow(server.Http().Url(path)) + "' localpath='" + localPath + "'/>";
    }

    // The content becomes the whole inside of one "ok" response, so a test writes the message list
    // and the id list itself, or leaves the id list out.
    XmlResult SendInline(const std::string& content)
    {
        Answer(test::ResponseXml(1, "ok", content));
        return Send();
    }
};
} // namespace

TEST_F(Merge, ContentsMoveIntoTheirFilesByteForByte)
{
    // Two-byte and four-byte UTF-8, a CRLF beside a lone LF, and an entity: re-encoding, newline
    // conversion or a second unescaping would each change the bytes.
    const std::string page = "<p>Gr\xC3\xBC\xC3\x9F\r\n\xF0\x9F\x8E\xA8\n&amp;</p>";
    Retrieve({Message("1").Body(page).Content("note", "", "inline").Content("detail", "a/b/empty.htm", "")});

    EXPECT_EQ(Body(L"1"), page);
    // The note has no local path, so its text stays in the list. The detail has a path but no
    // text, so no file is made for it.
    EXPECT_EQ(Cached(L"message/contents/content"), "inline,");
    EXPECT_FALSE(test::Exists(Active(L"Messages\\a\\b\\empty.htm")));
    EXPECT_TRUE(test::ReadBytes(Active(L"Messages\\Messages.xml")).starts_with("<?xml version=\"1.0\" encoding="));
}

TEST_F(Merge, OnlyANewerMessageReplacesTheCachedOneAndMovesToTheEnd)
{
    Retrieve({Dated("newer", "5", "old"), Dated("huge", "9223372036854775807", "old"), Dated("same", "5", "old"),
              Dated("older", "10", "old"), Dated("it's", "5", "old"), Dated("gone", "5", "old")});
    // Timestamps compare as numbers: 9 does not replace 10, though it would sort after it as text.
    // An equal or empty one replaces nothing, and 9223372036854775808, one past the largest signed
    // 64-bit value, still counts as newer than 9223372036854775807. The id "it's" holds an
    // apostrophe, which would end a single-quoted XPath literal early.
    Retrieve({Dated("newer", "6", "new"), Dated("huge", "9223372036854775808", "new"), Dated("same", "5", "new"),
              Dated("older", "9", "new"), Dated("it's", "", "new"), Dated("added", "0", "new")});

    // Kept messages come first in their old order, then replaced and added ones in the order of
    // the answer. "gone" is not in the second answer and drops out.
    EXPECT_EQ(Cached(), "same,older,it's,newer,huge,added");
    for (const wchar_t* id : {L"same", L"older", L"it's"})
        EXPECT_EQ(Body(id), "old") << id;
    for (const wchar_t* id : {L"newer", L"huge", L"added"})
        EXPECT_EQ(Body(id), "new") << id;
    EXPECT_EQ(Cached(L"message/contents/content"), "");
}

TEST_F(Merge, NamespacesOfTheAnswerSurviveIt)
{
    const auto send = [this](const std::string& id) {
        // The prefix x is declared on the root, outside the message that uses it, so the
        // declaration has to travel with the message into the saved list. The second send proves
        // that the list written by the first can be read back, since message 1 then comes from the
        // cache alone.
        server.Http().On(test::MessageServer::kPath,
                         {.body = "<multipart xmlns:x='urn:x'><response type='messages' status='ok'>"
                                  "<messages xmlns='urn:nuvix:dynamic-messages'><message x:y='z' id='" +
                                  id + "'><contents><content localpath='" + id +
                                  "/body.htm'>page</content></contents>"
                                  "</message></messages><messagelist ids='1,2'/></response></multipart>"});
        return Send().Succeeded();
    };
    EXPECT_TRUE(send("1"));
    EXPECT_TRUE(send("2"));
    EXPECT_EQ(Cached(), "1,2");
    EXPECT_EQ(Body(L"2"), "page");
}

TEST_F(Merge, InvalidMessagesGoFromTheSecondRetrievalOn)
{
    const Message expired = Message("expired").With("valid-to", "1000000000");
    Retrieve({Message("1"), expired});
    EXPECT_EQ(Cached(), "1,expired");

    // The second retrieval drops "expired", which the first one kept, and takes neither "foreign"
    // nor its page. "hidden" fails only its visibility expression, which does not keep it out of
    // the list.
    Retrieve({Message("1"), expired, Message("foreign").With("validity", "/nothing").Body("page"),
              Message("hidden").With("visibility", "/nothing")});
    EXPECT_EQ(Cached(), "1,hidden");
    EXPECT_FALSE(test::Exists(Active(L"Messages\\foreign")));
}

TEST_F(Merge, TheIdListAloneSaysWhatStays)
{
    const auto titled = [](const char* title) { return Message("a").With("title", title); };
    const std::string messages = test::MessagesXml(
        {titled("first"), Message("b"), titled("second"), Message("c"), Message(""), titled("third")});
    // Blanks and tabs around an id are trimmed, empty entries are skipped, and case counts, so "B"
    // does not keep "b". Of the three messages with id "a" the last one wins and takes the last
    // place, hence "c,a" with the title "third".
    ASSERT_TRUE(SendInline(messages + "<messagelist ids=' a ,, ,B,\tc'/>").Succeeded());
    EXPECT_EQ(Cached(), "c,a");
    EXPECT_EQ(Cached(L"message/@title"), "third");

    // Without an id list no message stays, even though the answer carries the messages themselves.
    ASSERT_TRUE(SendInline(messages).Succeeded());
    EXPECT_EQ(Cached(), "");
}

TEST_F(Merge, ACheckForUpdatesTouchesNothingElseAndIsRedoneByTheNextRetrieval)
{
    Retrieve({Dated("news", "1", "old")});
    const test::Messages later = {Dated("news", "2", "new"), Dated("fix", "7", "fix").With("type", "Update")};

    client->SetRequestKind(MessageTypeFilter::Updates);
    Retrieve(later);
    // "news" is not an update, so it keeps timestamp 1. "fix" is stored with 0 instead of its own
    // 7, so the next full retrieval finds 7 greater than 0 and takes it again.
    EXPECT_EQ(Cached(L"message/@modified-timestamp"), "1,0");
    EXPECT_EQ(Body(L"news"), "old");
    EXPECT_EQ(Body(L"fix"), "fix");

    client->SetRequestKind(MessageTypeFilter::All);
    Retrieve(later);
    EXPECT_EQ(Cached(L"message/@modified-timestamp"), "2,7");
}

TEST_F(Merge, TheInstalledMessagesSeedTheFirstCacheEvenWhenTheyAreReadOnly)
{
    const std::wstring installed = product.CommonCache() + L"Messages";
    test::WriteMessages(installed, {Dated("1", "1", "installed"), Dated("2", "1", "installed")});
    // The attribute must not hinder later writes if it comes along with a copy. Three retrievals
    // fill caches 1, 2 and 1 again, so the last one also has to replace files that are already
    // there.
    for (const wchar_t* file : {L"\\Messages.xml", L"\\1\\body.htm", L"\\2\\body.htm"})
        SetFileAttributesW((installed + file).c_str(), FILE_ATTRIBUTE_READONLY);

    for (int retrieval = 0; retrieval < 3; ++retrieval)
        Retrieve({Dated("1", "1", "sent"), Dated("2", "2", "sent")});
    EXPECT_EQ(Body(L"1"), "installed");
    EXPECT_EQ(Body(L"2"), "sent");
}

TEST_F(Merge, ACacheThatCannotBeCopiedIsNotSwitchedFrom)
{
    Retrieve({Message("1").Body("page")});
    for (const wchar_t* file : {L"Messages\\1\\body.htm", L"Messages\\Messages.xml"})
    {
        // Share mode 0 keeps everyone else from opening the file while the handle lives. It closes
        // at the end of each pass, so one file at a time is locked.
        const UniqueHandle held(CreateFileW(Active(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_EQ(Send().GetCode(), XmlResult::ExtractionError) << file;
    }
    EXPECT_EQ(ActiveCache(), 1U);
}

TEST_F(Merge, ADamagedListIsMadeAnew)
{
    Retrieve({Message("1").Body("page")});
    // An empty file, XML that is not well formed, and well-formed XML with the wrong root all
    // count as damaged.
    for (const char* damage : {"", "<messages>", "<html/>"})
    {
        test::WriteBytes(Active(L"Messages\\Messages.xml"), damage);
        // The page is damaged too, so its right text afterwards can only come from the new answer.
        test::WriteBytes(Active(L"Messages\\1\\body.htm"), damage);

        // The answer has no workflows to put in this one's place.
        test::WriteBytes(Active(L"Workflow\\WorkflowMessages.xml"), damage);

        Retrieve({Message("1").Body("page")});
        EXPECT_EQ(Cached(), "1") << damage;
        EXPECT_EQ(Body(L"1"), "page") << damage;
        EXPECT_FALSE(test::Exists(Active(L"Workflow\\WorkflowMessages.xml"))) << damage;
    }
}

TEST_F(Merge, NoLocalPathLeavesTheCache)
{
    const std::wstring outside = product.UserCache(1) + L"outside.htm";
    server.Http().On("/file", {.body = "payload"});
    for (const std::string& path :
         {std::string("../outside.htm"), std::string("a\\..\\..\\outside.htm"), test::Narrow(outside)})
    {
        // The download below succeeds and switches caches. Going back to 2 makes each pass fill
        // cache 1, the one that the outside path is built from.
        test::SetDword(HKEY_CURRENT_USER, key, L"CacheNumber", 2);
        server.SetMessages({Message("1").Content("body", path, "payload")});
        EXPECT_EQ(Send().GetCode(), XmlResult::ExtractionError) << path;

        // A message with such a path fails the whole answer, whereas a download with one is
        // skipped and the request succeeds. The last check shows that its file is not even asked
        // for.
        server.SetMessages({}, "<downloads>" + Download("/file", path) + "</downloads>");
        EXPECT_TRUE(Send().Succeeded()) << path;
        EXPECT_FALSE(test::Exists(outside)) << path;
    }
    EXPECT_TRUE(server.Http().Requests("/file").empty());
}

TEST_F(Merge, ADownloadIsFetchedOnlyWhenItHasChanged)
{
    server.Http().On("/logo", [](const test::HttpRequest& request) {
        return request.Header("If-Modified-Since") ? test::HttpReply{.status = 304} : test::HttpReply{.body = "logo"};
    });
    const std::string logo = Download("/logo", "img/logo.png");
    server.SetMessages({}, "<downloads>" + Download("/missing", "missing.png") + logo + "</downloads>");
    ASSERT_TRUE(Send().Succeeded());
    EXPECT_FALSE(test::Exists(Active(L"Messages\\missing.png")));

    // SystemTimeToFileTime ignores wDayOfWeek, so the "Thu" expected below has to be worked out
    // from the date.
    constexpr SYSTEMTIME kWritten{.wYear = 2021,
                                  .wMonth = 3,
                                  .wDayOfWeek = 0,
                                  .wDay = 4,
                                  .wHour = 15,
                                  .wMinute = 6,
                                  .wSecond = 7,
                                  .wMilliseconds = 0};
    FILETIME written;
    SystemTimeToFileTime(&kWritten, &written);
    // The temporary handle lives until the end of this statement, so the file is closed again
    // before the next request needs it.
    SetFileTime(UniqueHandle(CreateFileW(Active(L"Messages\\img\\logo.png").c_str(), GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, 0, nullptr))
                    .Get(),
                nullptr, nullptr, &written);

    server.SetMessages({}, "<downloads>" + logo + "</downloads>");
    ASSERT_TRUE(Send().Succeeded());
    // Index 1 is the second request for the logo. Its 304 reply has no body, so the file must be
    // carried over from the previous cache.
    EXPECT_EQ(server.Http().Requests("/logo").at(1).Header("If-Modified-Since"), "Thu, 04 Mar 2021 15:06:07 GMT");
    EXPECT_EQ(test::ReadBytes(Active(L"Messages\\img\\logo.png")), "logo");
    EXPECT_EQ(Cached(L"downloads/download/@localpath"), "img/logo.png");

    // An answer without downloads keeps the list of earlier ones.
    Retrieve({});
    EXPECT_EQ(Cached(L"downloads/download/@localpath"), "img/logo.png");
}

TEST_F(Merge, WorkflowsWithoutARequiredAssetAreNotSwitchedTo)
{
    server.SetWorkflowMessages({Message::ForWorkflow("w", "step")});
    server.Http().On("/assets/PNT/tqr_js", {.status = 500});
    EXPECT_EQ(Send().GetCode(), XmlResult::ExtractionError);
    EXPECT_EQ(ActiveCache(), 2U);

    server.Http().On("/assets/PNT/tqr_js", {.body = "script"});
    EXPECT_TRUE(Send().Succeeded());
    EXPECT_EQ(CachedWorkflows(), "w");
}
