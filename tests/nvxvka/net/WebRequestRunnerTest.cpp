#include "nvxvka/net/VKAWebRequestRunner.h"

#include "platform/Dom.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Offline.h"
#include "tests/support/Printers.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Wait.h"

#include <atomic>

namespace
{
constexpr wchar_t kKey[] = L"Software\\Nuvix\\Product";
using Method = CVKAWebRequest::Method;

class Runner : public testing::Test
{
protected:
    Runner()
    {
        m_server.On("*", [](const test::HttpRequest& request) { return test::HttpReply{.body = request.path}; });
        m_server.On("/missing", {.status = 404});
        m_server.On("/slow", {.body = "late", .fault = test::HttpFault::Stall});
    }

    // A request for the path of its name, saved in the file of its name.
    std::unique_ptr<CVKAWebRequest> Request(const std::string& name, Method method = Method::Get) const
    {
        auto request = std::make_unique<CVKAWebRequest>(test::Widen(name));
        request->SetURL(m_server.Url('/' + name));
        request->SetMethod(method);
        request->SetResponseFile(test::Path(test::Widen(name) + L".out"));
        return request;
    }

    ProgressHandler CountingFailures()
    {
        return [this](int percent) {
            m_failures += percent == -1;
            return kVkaSuccess;
        };
    }

    static eVKA_FUNCTIONS_RETURN Execute(std::unique_ptr<CVKAWebRequest> chain, const wchar_t* bodyText = L"")
    {
        return CVKAWebRequestRunner(std::move(chain), bodyText, kKey).Execute();
    }

    test::HttpServer m_server;
    std::atomic<int> m_failures = 0;
};

TEST_F(Runner, RunsAChainInOrderAndDeletesWhatIsNotToBeKept)
{
    auto answers = std::make_shared<std::string>();
    const auto collect = [](const wchar_t* file, void* context) {
        *static_cast<std::string*>(context) += test::ReadBytes(file);
        return kVkaSuccess;
    };
    auto first = Request("first");
    auto second = Request("second", Method::Post);
    first->SetResponseHandler(collect, answers);
    second->SetResponseHandler(collect, answers);
    second->SetDeleteResponseFile(false);
    second->SetHeaders(HeaderLine(L"Own", L"1"));
    first->SetNext(std::move(second));

    EXPECT_EQ(Execute(std::move(first)), kVkaSuccess);
    EXPECT_EQ(*answers, "/first/second");
    EXPECT_EQ(answers.use_count(), 1);
    EXPECT_EQ(m_server.Requests().at(0).method, "GET");
    EXPECT_EQ(m_server.Requests().at(1).method, "POST");
    EXPECT_EQ(m_server.Requests().at(1).Header("Own"), "1");
    EXPECT_FALSE(test::Exists(test::Path(L"first.out")));
    EXPECT_TRUE(test::Exists(test::Path(L"second.out")));
}

TEST_F(Runner, TheFirstFailureEndsTheChainAndIsToldToItsProgressHandler)
{
    const test::Offline offline;
    const struct
    {
        const char* name;
        std::function<void(CVKAWebRequest&)> spoil;
        eVKA_FUNCTIONS_RETURN result;
        int failuresTold;
    } cases[] = {
        {"", [](auto&) {}, kVkaInvalidArgument, 1},
        {"nowhere", [](auto& request) { request.SetURL(L""); }, kVkaInvalidArgument, 1},
        {"offline", [](auto& request) { request.SetURL(test::RefusingUrl()); }, kVkaOffline, 1},
        {"missing", [](auto&) {}, kVkaFailure, 1},
        {"refused", [](auto& request) { request.SetResponseHandler([](auto, auto) { return kVkaRefused; }); },
         kVkaRefused, 1},
        {"thrown",
         [](auto& request) { request.SetResponseHandler([](auto, auto) -> eVKA_FUNCTIONS_RETURN { throw 1; }); },
         kVkaFailure, 0},
    };
    for (const auto& c : cases)
    {
        m_failures = 0;
        auto request = Request(c.name);
        c.spoil(*request);
        request->SetProgressHandler(CountingFailures());
        request->SetNext(Request("next"));
        EXPECT_EQ(Execute(std::move(request)), c.result) << c.name;
        EXPECT_EQ(m_failures, c.failuresTold) << c.name;
    }
    EXPECT_TRUE(m_server.Requests("/next").empty());
    EXPECT_EQ(Execute(nullptr), kVkaFailure);
}

// A request that cannot be sent, later in the chain, stops it before anything goes out: an upload is not made when the
// request that would import it has no file for its answer. That request's handler is told, as for any failure.
TEST_F(Runner, ARequestThatCannotBeSentStopsTheChainBeforeAnyIsSent)
{
    const struct
    {
        const char* name;
        std::function<void(CVKAWebRequest&)> spoil;
        eVKA_FUNCTIONS_RETURN result;
    } cases[] = {
        {"no answer file", [](auto& request) { request.SetResponseFile(L""); }, kVkaFailure},
        {"no URL", [](auto& request) { request.SetURL(L""); }, kVkaInvalidArgument},
        {"", [](auto&) {}, kVkaInvalidArgument},
    };
    for (const auto& c : cases)
    {
        int firstFailures = 0;
        m_failures = 0;
        auto first = Request("first", Method::Post);
        first->SetProgressHandler([&](int percent) {
            firstFailures += percent == -1;
            return kVkaSuccess;
        });
        auto second = Request(c.name, Method::Post);
        c.spoil(*second);
        second->SetProgressHandler(CountingFailures());
        first->SetNext(std::move(second));

        EXPECT_EQ(Execute(std::move(first)), c.result) << c.name;
        EXPECT_EQ(firstFailures, 0) << c.name;
        EXPECT_EQ(m_failures, 1) << c.name;
    }
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(Runner, TheBodyTextIsPostedOnlyWithoutAProgressHandler)
{
    const struct
    {
        const wchar_t* bodyText;
        bool progress;
        std::string sent;
    } cases[] = {{L"text", false, "text"}, {L"text", true, "p\xC3\xA4rts"}, {L"", false, "p\xC3\xA4rts"}};
    for (const auto& c : cases)
    {
        auto request = Request("post", Method::Post);
        request->SetBody(L"p\u00E4rts");
        if (c.progress)
            request->SetProgressHandler(CountingFailures());
        EXPECT_EQ(Execute(std::move(request), c.bodyText), kVkaSuccess);
        EXPECT_EQ(m_server.Requests().back().body, c.sent);
        EXPECT_EQ(m_server.Requests().back().Header("Accept-Encoding").has_value(), c.sent == "text");
    }
}

TEST_F(Runner, DumpsLeaveOutLargePartsAndSecrets)
{
    test::SetString(HKEY_CURRENT_USER, kKey, L"CommunicationDump", L"Enabled");
    test::WriteBytes(test::Path(L"asset.bin"), std::string(16'384, 'x'));
    m_server.On("/upload", {.body = "<sessionKey>new</sessionKey>"});
    auto parts = HttpRequestPostData::CreateFromString("sessionKey:old\n");
    parts->SetNext(HttpRequestPostData::CreateFromFile(test::Path(L"asset.bin").c_str()))
        ->SetNext(HttpRequestPostData::CreateFromString("end\r\n"));
    auto request = Request("upload", Method::Post);
    request->SetPostData(std::move(parts));

    EXPECT_EQ(Execute(std::move(request)), kVkaSuccess);
    EXPECT_TRUE(m_server.Requests().at(0).body == "sessionKey:old\n" + std::string(16'384, 'x') + "end\r\n");
    EXPECT_EQ(test::ReadBytes(test::Path(L"Temp\\Requestupload.txt")), "sessionKey:***\r\nend\r\n");
    EXPECT_EQ(test::ReadBytes(test::Path(L"Temp\\Responseupload.txt")), "<sessionKey>***</sessionKey>");
}

TEST_F(Runner, NoAnswerShowsASecretInItsDumpWhateverItsEncodingOrSize)
{
    const std::string answer = "<sessionKey>s3cret</sessionKey>";
    const std::string masked = "<sessionKey>***</sessionKey>";
    std::string littleEndian, bigEndian;
    for (const char character : answer)
    {
        littleEndian += {character, '\0'};
        bigEndian += {'\0', character};
    }
    const std::pair<std::string, std::string> cases[] = {
        {littleEndian, masked},
        {"\xFF\xFE" + littleEndian, "\xEF\xBB\xBF" + masked},
        {"\xFE\xFF" + bigEndian, "\xEF\xBB\xBF" + masked},
        {answer + std::string(16 << 20, ' '), "The answer is too large to be dumped.\r\n"},
    };
    test::SetString(HKEY_CURRENT_USER, kKey, L"CommunicationDump", L"Enabled");
    for (const auto& [body, dump] : cases)
    {
        m_server.On("/a", {.body = body});
        EXPECT_EQ(Execute(Request("a")), kVkaSuccess);
        EXPECT_EQ(test::ReadBytes(test::Path(L"Temp\\Responsea.txt")).substr(0, 100), dump);
    }
}

TEST_F(Runner, DumpsAreSwitchedOnByTheUserOrElseTheMachine)
{
    const struct
    {
        HKEY root;
        const wchar_t* value;
        bool on;
    } steps[] = {
        {HKEY_LOCAL_MACHINE, L"enabled", false},
        {HKEY_LOCAL_MACHINE, L"Enabled for now", true},
        {HKEY_CURRENT_USER, L"Not Enabled", false},
    };
    for (const auto& step : steps)
    {
        test::SetString(step.root, kKey, L"CommunicationDump", step.value);
        EXPECT_EQ(Execute(Request("a")), kVkaSuccess);
        EXPECT_EQ(DeleteFileW(test::Path(L"Temp\\Responsea.txt").c_str()) != FALSE, step.on) << step.value;
    }
}

TEST_F(Runner, NothingIsDumpedWithoutATemporaryFolder)
{
    test::SetString(HKEY_CURRENT_USER, kKey, L"CommunicationDump", L"Enabled");
    const test::DriveTempFolder driveTemp;
    {
        const test::TemporaryFolderAt temporary(test::UnusableTemporaryFolders().front().folder);
        EXPECT_EQ(Execute(Request("a", Method::Post)), kVkaSuccess);
    }
    EXPECT_EQ(m_server.Requests().size(), 1U);
    EXPECT_EQ(driveTemp.Entries(), std::vector<std::wstring>());
    EXPECT_FALSE(test::Exists(test::Path(L"Temp\\Responsea.txt")));
}

TEST_F(Runner, AKeptRunnerIsReusedOneChainAtATime)
{
    DWORD handlerThread = GetCurrentThreadId();
    auto request = Request("slow");
    request->SetResponseHandler([&](const wchar_t*, void*) {
        handlerThread = GetCurrentThreadId();
        EXPECT_TRUE(Dom::CreateDocument());
        return kVkaSuccess;
    });
    CVKAWebRequestRunner runner(std::move(request), L"", kKey);
    ASSERT_EQ(runner.StartThread(), kVkaSuccess);
    ASSERT_TRUE(m_server.WaitForStall());
    EXPECT_TRUE(runner.IsRunning());

    runner.SetRequest(Request("second"));
    m_server.Resume();
    EXPECT_EQ(runner.Execute(), kVkaSuccess);
    EXPECT_NE(handlerThread, GetCurrentThreadId());
    EXPECT_FALSE(test::Exists(test::Path(L"slow.out")));
    EXPECT_EQ(test::ReadBytes(test::Path(L"second.out")), "/second");
}

TEST_F(Runner, OnlyAnAsynchronousChainOutlivesItsRunner)
{
    for (const bool async : {false, true})
    {
        m_failures = 0;
        const auto answer = std::make_shared<std::string>();
        auto request = Request("slow");
        request->SetProgressHandler(CountingFailures());
        request->SetResponseHandler([answer](const wchar_t* file, void*) {
            *answer = test::ReadBytes(file);
            return kVkaSuccess;
        });
        {
            CVKAWebRequestRunner runner(std::move(request), L"", kKey);
            runner.SetAsync(async);
            ASSERT_EQ(runner.StartThread(), kVkaSuccess);
            ASSERT_TRUE(m_server.WaitForRequests(1 + async));
        }
        if (async)
            m_server.Resume();

        ASSERT_TRUE(test::WaitUntil([&] { return answer.use_count() == 1; }, std::chrono::seconds(15)));
        EXPECT_EQ(*answer, async ? "late" : "");
        EXPECT_EQ(m_failures, async ? 0 : 1);
        EXPECT_FALSE(test::Exists(test::Path(L"slow.out")));
    }
}

TEST(HttpRequestPostData, NothingToSendMakesNoPart)
{
    EXPECT_EQ(HttpRequestPostData::CreateFromString(""), nullptr);
    EXPECT_EQ(HttpRequestPostData::CreateFromFile(test::Path(L"missing").c_str()), nullptr);
}
} // namespace
