#include "dimsgux/store/MsgPolicy.h"
#include "tests/dimsgux/server/Client.h"
#include "tests/support/Recorder.h"

using test::ListedMessagesXml;
using test::RedirectXml;
using test::ResponseXml;

namespace
{
std::string Inline(const test::Messages& messages) { return ResponseXml(1, "ok", ListedMessagesXml(messages)); }

std::string Redirects(int version, const std::string& redirects)
{
    return ResponseXml(version, "Redirect", "<redirects>" + redirects + "</redirects>");
}

Message Update(const std::string& id)
{
    return Message(id).With("type", "Update").Detail("<xml><zir_params><downloads/></zir_params></xml>");
}

struct Extraction : Client
{
    void AddSecondProduct()
    {
        secondCore = &cores.Add(L"trace", second);
        server.Serve(second);
    }

    // The download managers that have been started.
    size_t Jobs() const
    {
        const HANDLE* processes = cores.Main().GetZIRHandle();
        size_t count = 0;
        while (processes[count])
            WaitForSingleObject(processes[count++], INFINITE);
        return count;
    }

    const test::Product second = test::Product::Second();
    WVKACoreBase* secondCore = nullptr;
};
} // namespace

TEST_F(Extraction, EveryVersionFillsTheOtherCacheAndSwitchesToIt)
{
    for (const int version : {1, 2, 3})
    {
        const std::string id = "v" + std::to_string(version);
        AskForVersion(version);
        server.SetWorkflowMessages({Message::ForWorkflow("w" + id, "step")});
        Retrieve({Message(id).Body(id)});

        EXPECT_EQ(ActiveCache(), version == 2 ? 2U : 1U);
        EXPECT_EQ(Cached(), id);
        EXPECT_EQ(Body(test::Widen(id)), id);
        EXPECT_EQ(CachedWorkflows(), "w" + id);
        EXPECT_EQ(listener.folders.at(version - 1), Active(L"Messages"));
        EXPECT_EQ(cores.Main().GetMessageWorkflow()->LocateAsset(L"container"),
                  Active(L"Workflow\\container.txt").c_str());
        EXPECT_EQ(server.Http().Requests("/documents/PNT").size(), version - 1U);
    }
    EXPECT_FALSE(HasTemporaryFiles());
}

TEST_F(Extraction, ARefusedAnswerLeavesTheActiveCacheWhole)
{
    Retrieve({Message("1").Body("kept")});
    const std::string good = RedirectXml(Publish("/good", Inline({Message("2")})));
    const std::string missing = RedirectXml(server.Http().Url("/missing"));
    const std::string broken = RedirectXml(Publish("/broken", "<unclosed>"));
    const std::string refusing = RedirectXml(Publish("/refusing", ResponseXml(3, "error", "Gone")));
    constexpr char kNoStatus[] = "Error extracting messages - Status attribute not present in the message response";

    const std::pair<std::string, const char*> cases[] = {
        {"", kNoStatus},
        {"<response type='messages' version='x' status='ok'/>", "Response is invalid XML - response version: 0"},
        {ResponseXml(4, "ok", ListedMessagesXml({})), "Response is invalid XML - response version: 4"},
        {ResponseXml(3, "error", "\n No licence "), "Error extracting messages - No licence"},
        {ResponseXml(1, "redirect", ""), "Error extracting messages"},
        {ResponseXml(2, "ok", ""), "Error extracting messages - No Messages in the response"},
        {Redirects(2, good + missing), "No response from server"},
        {Redirects(3, missing + good), "No response from server"},
        {Redirects(2, good + broken + good), kNoStatus},
        {Redirects(3, good + refusing + good), "Error extracting messages - Gone"},
    };
    for (const auto& [answer, error] : cases)
    {
        Answer(answer);
        EXPECT_EQ(test::Narrow(Send().GetErrorText()), error) << answer;
        EXPECT_EQ(Cached(), "1") << answer;
        EXPECT_FALSE(HasTemporaryFiles()) << answer;
    }
    EXPECT_EQ(listener.folders.size(), 1U);

    // What those left in the other cache does not come through.
    Answer("<response type='messages' status='OK'><messages/><messagelist ids='1,2'/></response>");
    EXPECT_TRUE(Send().Succeeded());
    EXPECT_EQ(Cached(), "1");
    EXPECT_EQ(Body(L"1"), "kept");
}

TEST_F(Extraction, RedirectsNestFiveDeep)
{
    std::string next = Inline({Message("deep")});
    for (int depth = 1; depth <= 6; ++depth)
    {
        next = Redirects(2, RedirectXml(Publish("/" + std::to_string(depth), next)));
        Answer(next);
        EXPECT_EQ(Send().GetCode(), depth <= 5 ? XmlResult::Success : XmlResult::ExtractionError) << depth;
    }
    EXPECT_EQ(Cached(), "deep");
}

TEST_F(Extraction, SeveralDocumentsAddUp)
{
    server.SetWorkflowMessages({Message::ForWorkflow("w1", "step")});
    Retrieve({Message("old")});

    const std::string workflowIds = "<workflowmessagelist ids='w1,w2'/>";
    const std::string first = ListedMessagesXml({Message("a")}) +
                              test::WorkflowMessagesXml({Message::ForWorkflow("w2", "step")}) + workflowIds;
    const std::string last = ListedMessagesXml({Message("b")}) + workflowIds;
    Answer(Redirects(2, RedirectXml(Publish("/first", ResponseXml(2, "ok", first))) + "<redirect/>" +
                            RedirectXml(Publish("/last", ResponseXml(2, "ok", last)))));
    ASSERT_TRUE(Send().Succeeded());
    EXPECT_EQ(Cached(), "a,b");
    EXPECT_EQ(CachedWorkflows(), "w1,w2");
}

TEST_F(Extraction, AProductsDocumentGetsItsTokensAndItsWorkflowCache)
{
    AddSecondProduct();
    const Message message = Message("1")
                                .With("validity", "/a[@l='<License>' and 1 < 2] OR /b[@c='&amp;']")
                                .With("visibility", "<SourceID>")
                                .Body("<p><LangCode> &amp; <License></p><version><AppContext><storage>");
    const std::string downloads = "<downloads><download name='container' localpath='w/body.htm'/>"
                                  "<download name='tqr_css' localpath='w/body.htm'/>"
                                  "<download name='tqr_js' localpath='w/body.htm'/>"
                                  "<download name='workflowdef' localpath='w/body.htm'/></downloads>";
    const std::string workflows = test::WorkflowMessagesXml(
        {Message::ForWorkflow("w", "step").With("visibility", "<License>").Body("<SourceID>")}, downloads);
    const std::wstring url = Publish(
        "/trace", ResponseXml(3, "ok", ListedMessagesXml({message}) + workflows + "<workflowmessagelist ids='w'/>"));
    const std::wstring unasked = server.Http().Url("/unasked");
    Answer(Redirects(3, RedirectXml(unasked, {.license = L"trc", .sourceId = L"2002"}) +
                            RedirectXml(unasked, {.sourceId = L""}) + RedirectXml(url, second)));

    ASSERT_TRUE(Send().Succeeded());
    EXPECT_EQ(Cached(L"message/@validity"), "/a[@l='TRC' and 1 < 2] OR /b[@c='&amp;']");
    EXPECT_EQ(Cached(L"message/@visibility"), "2002");

    // Only what names the cache is replaced: any other value may have changed by the time that the page is shown.
    EXPECT_EQ(Body(L"1"), "<p>en &amp; TRC</p><version><AppContext><storage>");
    EXPECT_EQ(Values(Active(L"Workflow\\WorkflowMessages.xml", second), L"//@visibility"), "TRC");
    EXPECT_EQ(test::ReadBytes(Active(L"Workflow\\w\\body.htm", second)), "2002");
    EXPECT_EQ(CachedWorkflows(), "no list");
}

TEST_F(Extraction, AnUntouchedProductKeepsItsContentAcrossTheSwitch)
{
    AddSecondProduct();
    server.SetWorkflowMessages({Message::ForWorkflow("w", "step").Body("page")}, second);
    Retrieve({});
    test::WriteMessages(second.UserCache(2) + L"Messages", {Message("left by a failure")});

    AskForVersion(1);
    Retrieve({});
    EXPECT_EQ(ActiveCache(second), 2U);
    EXPECT_EQ(CachedWorkflows(second), "w");
    EXPECT_EQ(test::ReadBytes(Active(L"Workflow\\w\\body.htm", second)), "page");
    EXPECT_FALSE(test::Exists(Active(L"Messages", second)));
}

TEST_F(Extraction, AnotherProcesssSwitchIsFollowedBeforeAnythingIsWritten)
{
    test::WriteMessages(product.UserCache(2) + L"Messages", {Message("1").Body("oldest")});
    test::WriteMessages(product.UserCache(1) + L"Messages",
                        {Message("1").With("modified-timestamp", "2").Body("in use")});
    test::SetDword(HKEY_CURRENT_USER, key, L"CacheNumber", 1);
    EXPECT_TRUE(client->IsCacheSwitchedElsewhere());

    Retrieve({Message("1").With("modified-timestamp", "3").Body("newest")});
    EXPECT_EQ(test::ReadBytes(product.UserCache(1) + L"Messages\\1\\body.htm"), "in use");
    EXPECT_EQ(ActiveCache(), 2U);
    EXPECT_EQ(Body(L"1"), "newest");
    EXPECT_EQ(listener.folders, (std::vector{product.UserCache(1) + L"Messages", product.UserCache(2) + L"Messages"}));
}

TEST_F(Extraction, SelectingACacheMovesEveryProductButStoresNothing)
{
    AddSecondProduct();
    client->SelectCache(false);
    EXPECT_EQ(client->GetMessagesFolder(true), (product.UserCache(1) + L"Messages").c_str());
    EXPECT_EQ(secondCore->GetMessageStorageInfo()->GetCacheNumber(true), 1U);
    EXPECT_EQ(ActiveCache(), 2U);
}

TEST_F(Extraction, APreloadFillsTheCommonCacheAndLeavesTheUsersMessages)
{
    Retrieve({Message("own")});
    test::WriteMessages(product.CommonCache() + L"Messages", {Message("installed"), Message("1").Body("damaged")});
    Retrieve({Message("1").Body("page"), Message("2")}, {.preload = true});

    EXPECT_EQ(Values(product.CommonCache() + L"Messages\\Messages.xml", L"//@id"), "installed,1,2");
    EXPECT_EQ(test::ReadBytes(product.CommonCache() + L"Messages\\1\\body.htm"), "page");
    EXPECT_EQ(Cached(), "own");
}

TEST_F(Extraction, TheActiveCacheCanBeWrittenInPlace)
{
    Retrieve({Message("1").Body("old")});
    Retrieve({Message("1").With("modified-timestamp", "2").Body("new")});
    Retrieve({Message("1"), Message("2")}, {.activeCache = true});
    EXPECT_EQ(ActiveCache(), 2U);
    EXPECT_EQ(Cached(), "1,2");
    EXPECT_EQ(Body(L"1"), "new");
}

TEST_F(Extraction, AnUpdateMessageThatAppliesBecomesOneJob)
{
    const std::string document = RedirectXml(
        Publish("/updates",
                Inline({Update("7"), Update("8").With("visibility", "/nothing"), Update("9").With("type", "News")})));
    Answer(Redirects(3, document + document));

    ASSERT_TRUE(Send({.autoUpdate = true}).Succeeded());
    ASSERT_EQ(Jobs(), 1U);
    EXPECT_PRED2(Holds, test::Narrow(test::recorder::CommandLines().at(0)), "\\Downloads\\7\\zir_params.xml");
}

TEST_F(Extraction, AJobNeedsTheRetrievalsTheEnginesAndTheProductsConsent)
{
    AddSecondProduct();
    Answer(Redirects(3, RedirectXml(Publish("/updates", Inline({Update("7")})), second)));
    const auto jobsAfter = [this](bool retrieval, const wchar_t* mainOption, const wchar_t* secondOption) {
        SetOption(PolicyOption::kAutoUpdate, mainOption);
        secondCore->SetMessagePolicyOption(PolicyOption::kAutoUpdate, secondOption, false);
        EXPECT_TRUE(Send({.autoUpdate = retrieval}).Succeeded());
        return Jobs();
    };
    EXPECT_EQ(jobsAfter(false, L"opt-in", L"opt-in"), 0U);
    EXPECT_EQ(jobsAfter(true, L"opt-out", L"opt-in"), 0U);
    EXPECT_EQ(jobsAfter(true, L"opt-in", L"ask"), 0U);
    EXPECT_EQ(jobsAfter(true, L"opt-in", L"OPT-IN"), 1U);
}
