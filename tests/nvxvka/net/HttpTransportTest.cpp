#include "nvxvka/net/HttpTransport.h"

#include "nvxvka/base/Logger.h"
#include "nvxvka/net/HttpRequestPostData.h"
#include "nvxvka/net/VKAWebServiceWrapper.h"
#include "platform/HttpSession.h"
#include "platform/WorkerThread.h"
#include "tests/support/EngineLog.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Printers.h"
#include "tests/support/Program.h"
#include "tests/support/Wait.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

using test::HttpFault;
using test::HttpReply;

namespace
{
// No stretch of it repeats, so a piece that is lost, doubled or out of place shows.
std::string Numbers(size_t size)
{
    std::string bytes;
    for (int number = 0; bytes.size() < size; ++number)
        bytes += std::to_string(number) + ' ';
    return bytes.substr(0, size);
}

class Transport : public testing::Test
{
protected:
    Transport() { test::WriteBytes(m_file, "earlier"); }

    eVKA_FUNCTIONS_RETURN Get(const std::wstring& url, const wchar_t* headers = nullptr)
    {
        return HttpGetToFile(url.c_str(), m_file.c_str(), headers, Recording());
    }
    eVKA_FUNCTIONS_RETURN PostText(const std::wstring& url, const wchar_t* headers = nullptr)
    {
        return HttpPostGzip(url.c_str(), headers, m_text.c_str(), m_file.c_str());
    }
    eVKA_FUNCTIONS_RETURN PostParts(const std::wstring& url, const wchar_t* headers = nullptr)
    {
        return HttpPostWithProgress(url.c_str(), headers, m_parts.get(), m_file.c_str(), Recording());
    }

    using Request = eVKA_FUNCTIONS_RETURN (Transport::*)(const std::wstring&, const wchar_t*);
    static constexpr std::pair<const char*, Request> kRequests[] = {
        {"GET", &Transport::Get}, {"gzip POST", &Transport::PostText}, {"progress POST", &Transport::PostParts}};

    std::string Saved() const { return test::ReadBytes(m_file); }

    void ExpectFileUntouched() const
    {
        EXPECT_EQ(Saved().substr(0, 100), "earlier");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(test::Path(L"Answers")), {}), 1);
    }

    // Makes the request on a worker, and stops that while the server stalls.
    void ExpectStopEnds(Request request, const test::HttpServer& server, const std::function<bool()>& underWay = {})
    {
        eVKA_FUNCTIONS_RETURN result = kVkaSuccess;
        WorkerThread worker;
        ASSERT_TRUE(worker.Start([&] { result = (this->*request)(server.Url(), nullptr); }));
        EXPECT_TRUE(server.WaitForStall());
        EXPECT_TRUE(!underWay || test::WaitUntil(underWay));
        EXPECT_TRUE(worker.IsRunning());
        EXPECT_TRUE(worker.Stop(kLessThanThePatienceMs));
        worker.Wait(INFINITE);
        EXPECT_EQ(result, kVkaFailure);
        ExpectFileUntouched();
    }

    static constexpr DWORD kLessThanThePatienceMs = 15'000;

    test::HttpServer m_server;
    const std::wstring m_file = test::Path(L"Answers\\answer.bin");
    std::wstring m_text = L"gr\u00FC\u00DF";
    std::unique_ptr<HttpRequestPostData> m_parts = HttpRequestPostData::CreateFromString("parts");
    std::vector<int> m_percents;
    std::atomic<int> m_reports = 0;
    eVKA_FUNCTIONS_RETURN m_progressAnswer = kVkaSuccess;

private:
    ProgressHandler Recording()
    {
        return [this](int percent) {
            m_percents.push_back(percent);
            ++m_reports;
            return m_progressAnswer;
        };
    }
};

TEST_F(Transport, EveryRequestSendsItsHeadersAndReplacesEvenAReadOnlyFile)
{
    for (const auto& [name, request] : kRequests)
    {
        SCOPED_TRACE(name);
        const std::string answer = name + Numbers(100'000);
        m_server.On("/a", {.body = answer});
        SetFileAttributesW(m_file.c_str(), FILE_ATTRIBUTE_READONLY);

        EXPECT_EQ((this->*request)(m_server.Url("/a?b=c%20d#e"), L"One:1\nContent-Type: text/xml\r\n"), kVkaSuccess);
        EXPECT_TRUE(Saved() == answer);
        const test::HttpRequest sent = m_server.Requests().back();
        EXPECT_TRUE(std::string_view(name).ends_with(sent.method));
        EXPECT_EQ(sent.target, "/a?b=c%20d");
        EXPECT_EQ(sent.Header("User-Agent"), "VKA");
        EXPECT_EQ(sent.Header("One"), "1");
        EXPECT_EQ(sent.Header("Content-Type"), "text/xml");
        EXPECT_EQ(sent.Header("Accept-Encoding").has_value(), request == kRequests[1].second);
    }
}

TEST_F(Transport, AnAnswerNeedsNeitherLengthNorBody)
{
    for (const auto& [name, request] : kRequests)
    {
        for (const HttpReply& reply : {HttpReply{.body = Numbers(50'000), .announceLength = false}, HttpReply{}})
        {
            m_server.On("/", reply);
            EXPECT_EQ((this->*request)(m_server.Url(), nullptr), kVkaSuccess) << name;
            EXPECT_TRUE(Saved() == reply.body) << name;
        }
    }
}

TEST_F(Transport, AFailureLeavesTheEarlierFileAndNoOther)
{
    m_server.On("/short", {.body = Numbers(100'000), .fault = HttpFault::ShortBody});
    m_server.On("/mute", {.fault = HttpFault::Disconnect});
    test::WriteBytes(test::Path(L"local.txt"), "local");
    const std::wstring address = m_server.Url("/other").substr(std::size(L"http") - 1);

    for (const auto& [name, request] : kRequests)
    {
        for (const std::wstring& url :
             {m_server.Url("/short"), m_server.Url("/mute"), test::RefusingUrl(), std::wstring(), L"ftp" + address,
              address, L"file:///" + test::Path(L"local.txt"), m_server.Url("/other\r\nInjected: 1")})
        {
            SCOPED_TRACE(name + (' ' + test::Narrow(url)));
            EXPECT_EQ((this->*request)(url, nullptr), kVkaFailure);
            ExpectFileUntouched();
        }
    }
    EXPECT_EQ(m_server.Requests().size(), m_server.Requests("/short").size() + m_server.Requests("/mute").size());
}

TEST_F(Transport, AFileThatCannotBeWrittenIsAFailure)
{
    m_server.On("/", {.body = "answer"});
    EXPECT_EQ(HttpGetToFile(m_server.Url().c_str(), test::Path(L"Missing\\file").c_str()), kVkaFailure);
    EXPECT_EQ(HttpGetToFile(m_server.Url().c_str(), test::Path(L"Answers").c_str()), kVkaFailure);
}

// A request with no file for its answer is not sent, as an empty path is more likely a file that could not be made. A
// GET and a POST of parts may be told to drop the answer instead; a SOAP answer, which a gzip POST is for, cannot be.
TEST_F(Transport, ARequestWithoutAFileForItsAnswerIsNotSentUnlessTheAnswerIsDropped)
{
    NVXVKA::CVKALogger::Init();
    m_server.On("/", {.body = "answer"});
    const std::wstring url = m_server.Url();
    const std::function<eVKA_FUNCTIONS_RETURN(const wchar_t*)> requests[] = {
        [&](const wchar_t* file) { return HttpGetToFile(url.c_str(), file); },
        [&](const wchar_t* file) { return HttpPostWithProgress(url.c_str(), nullptr, m_parts.get(), file); },
        [&](const wchar_t* file) { return HttpPostGzip(url.c_str(), nullptr, m_text.c_str(), file); },
    };
    const std::wstring empty;
    for (size_t index = 0; index < std::size(requests); ++index)
    {
        for (const wchar_t* file : {static_cast<const wchar_t*>(nullptr), empty.c_str(), L""})
        {
            const size_t before = test::EngineLog().size();
            EXPECT_EQ(requests[index](file), kVkaFailure) << index;
            const std::string refused =
                "Error: a request names no file for its answer, and is not sent. URL: " + test::Narrow(url);
            EXPECT_NE(test::EngineLog().find(refused, before), std::string::npos) << index;
        }
        EXPECT_TRUE(m_server.Requests().empty()) << index;

        const bool drops = index < 2;
        EXPECT_EQ(requests[index](kDropTheAnswer), drops ? kVkaSuccess : kVkaFailure) << index;
        EXPECT_EQ(m_server.Requests().size(), drops ? 1u : 0u) << index;
        m_server.ForgetRequests();
    }
    ExpectFileUntouched();
}

// A file named without a folder is the working folder's: its answer is gathered there, beside it, and the temporary
// folder is left alone.
TEST_F(Transport, AnAnswerToABareNameIsStagedBesideItInTheWorkingFolder)
{
    const std::string answer = Numbers(200'000);
    m_server.On("/", {.body = answer});
    // The names in the folder that start with the prefix.
    const auto entries = [](const std::wstring& folder, std::wstring_view prefix) {
        std::vector<std::wstring> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            if (std::wstring name = entry.path().filename().wstring(); name.starts_with(prefix))
                names.push_back(std::move(name));
        }
        return names;
    };
    bool stagedBeside = false;
    bool stagedInTemp = false;
    const ProgressHandler watching = [&](int) {
        stagedBeside = stagedBeside || !entries(test::Path(), L"new").empty();
        stagedInTemp = stagedInTemp || !entries(test::Path(L"Temp"), L"").empty();
        return kVkaSuccess;
    };
    const std::function<eVKA_FUNCTIONS_RETURN(const wchar_t*)> requests[] = {
        [&](const wchar_t* file) { return HttpGetToFile(m_server.Url().c_str(), file, nullptr, watching); },
        [&](const wchar_t* file) {
            return HttpPostWithProgress(m_server.Url().c_str(), nullptr, m_parts.get(), file, watching);
        },
        [&](const wchar_t* file) { return HttpPostGzip(m_server.Url().c_str(), nullptr, L"text", file); },
    };
    for (size_t index = 0; index < std::size(requests); ++index)
    {
        SCOPED_TRACE(index);
        const std::wstring name = L"bare" + std::to_wstring(index);
        stagedBeside = false;
        ASSERT_EQ(requests[index](name.c_str()), kVkaSuccess);
        EXPECT_TRUE(test::ReadBytes(test::Path(name)) == answer);
        EXPECT_EQ(stagedBeside, index < 2);
        EXPECT_FALSE(stagedInTemp);
        EXPECT_EQ(entries(test::Path(), L"new"), std::vector<std::wstring>());
        EXPECT_EQ(entries(test::Path(L"Temp"), L""), std::vector<std::wstring>());
    }
}

TEST_F(Transport, HttpsOpensWithATlsHandshakeOnAnyPort)
{
    for (const auto& [name, request] : kRequests)
    {
        const test::HttpServer server;
        EXPECT_EQ((this->*request)(server.Url().insert(std::size(L"http") - 1, L"s"), nullptr), kVkaFailure) << name;
        ASSERT_TRUE(server.WaitForRequests(1)) << name;
        for (const test::HttpRequest& sent : server.Requests())
            EXPECT_EQ(sent.method, "TLS") << name;
    }
}

TEST_F(Transport, AHeaderValueWithALineBreakIsNeverSent)
{
    m_server.On("/", HttpReply{});
    const CString headers = HeaderLine(L"A", L"1\nInjected: 1") + HeaderLine(L"B", L"2\rInjected: 2") +
                            L"C: 3\rInjected: 3\n\nGET /second HTTP/1.1\n" + HeaderLine(L"D", L"4");
    for (const auto& [name, request] : kRequests)
    {
        ASSERT_EQ((this->*request)(m_server.Url(), headers), kVkaSuccess) << name;
        const test::HttpRequest sent = m_server.Requests().back();
        for (const char* absent : {"A", "B", "C", "Injected"})
            EXPECT_EQ(sent.Header(absent), std::nullopt) << name << ' ' << absent;
        EXPECT_EQ(sent.Header("D"), "4") << name;
    }
}

TEST_F(Transport, FailuresAreLoggedWithoutTheirSecrets)
{
    // The level is set beside the program, so the test runs in a copy of it.
    if (!test::Exists(test::Path(L"vkalog.configure")))
    {
        test::WriteBytes(test::Path(L"vkalog.configure"), "[logging setting]\r\nLoggingLevel=4");
        ASSERT_TRUE(CopyFileW(test::BuiltFile(L"net_tests.exe").c_str(), test::Path(L"verbose.exe").c_str(), TRUE));
        test::Program copy(test::Path(L"verbose.exe"), L"--gtest_filter=*.FailuresAreLoggedWithoutTheirSecrets");
        EXPECT_EQ(copy.Wait(), 0u) << copy.Output();
        EXPECT_TRUE(test::Exists(test::Path(L"Temp\\verbose_VKALog0.txt")));
        return;
    }

    NVXVKA::CVKALogger::Init();
    m_server.On("/", {.status = 500, .body = "<error why=\"100%s full\" sessionKey=\"k3y\"/>"});
    const std::wstring refusing = test::RefusingUrl();

    EXPECT_EQ(PostParts(m_server.Url()), kVkaFailure);
    EXPECT_EQ(Get(refusing + L"?sessionKey=k3y"), kVkaFailure);
    const std::string log = test::EngineLog();
    EXPECT_NE(log.find("<error why=\"100%s full\" sessionKey=\"***\"/>"), log.npos) << log;
    EXPECT_NE(log.find(" URL: " + test::Narrow(refusing) + "?sessionKey=***"), log.npos) << log;
    ExpectFileUntouched();
}

TEST_F(Transport, AGetSavesOnlyStatus200)
{
    const std::pair<int, eVKA_FUNCTIONS_RETURN> cases[] = {
        {304, kVkaSuccess}, {206, kVkaFailure}, {301, kVkaFailure}, {404, kVkaFailure}, {500, kVkaFailure}};
    for (const auto& [status, result] : cases)
    {
        m_server.On("/", {.status = status, .body = status == 304 ? "" : "text"});
        EXPECT_EQ(Get(m_server.Url()), result) << status;
        ExpectFileUntouched();
    }
}

TEST_F(Transport, AGetFollowsARedirectAndGoesOnWhateverItsHandlerAnswers)
{
    m_server.On("/old", {.status = 302, .headers = {{"Location", test::Narrow(m_server.Url("/new"))}}});
    m_server.On("/new", {.body = Numbers(100'000)});
    m_progressAnswer = kVkaCancelled;

    EXPECT_EQ(Get(m_server.Url("/old")), kVkaSuccess);
    EXPECT_TRUE(Saved() == Numbers(100'000));
    ASSERT_GE(m_percents.size(), 7u);
    EXPECT_TRUE(std::ranges::is_sorted(m_percents));
    EXPECT_EQ(m_percents.back(), 100);
}

TEST_F(Transport, AGetIsNotRedirectedToALocalFileOrRoundInCircles)
{
    test::WriteBytes(test::Path(L"local.txt"), "local");
    for (const std::wstring& location : {L"file:///" + test::Path(L"local.txt"), m_server.Url()})
    {
        m_server.On("/", {.status = 302, .headers = {{"Location", test::Narrow(location)}}});
        EXPECT_EQ(Get(m_server.Url()), kVkaFailure);
        ExpectFileUntouched();
    }
}

TEST_F(Transport, AGzipPostSendsUtf8AndSavesTheDecodedAnswerOfAnyStatus)
{
    for (const int status : {200, 500})
    {
        const std::string answer = Numbers(200'000 + status);
        m_server.On("/", {.status = status, .body = answer, .gzip = true});
        EXPECT_EQ(PostText(m_server.Url()), kVkaSuccess);
        EXPECT_TRUE(Saved() == answer);
        EXPECT_EQ(m_server.Requests().back().body, "gr\xC3\xBC\xC3\x9F");
        EXPECT_EQ(m_server.Requests().back().Header("Accept-Encoding"), "gzip");
    }
}

TEST_F(Transport, AnAnswerThatDoesNotDecodeIsAskedForAgainAndSavedAfresh)
{
    for (const size_t size : {10, 200'000})
    {
        test::HttpServer server;
        server.On("/", {.body = Numbers(size), .fault = HttpFault::BadGzip});
        EXPECT_EQ(PostText(server.Url(), L"Own: 1"), kVkaSuccess) << size;
        EXPECT_TRUE(Saved() == Numbers(size)) << size;

        const std::vector<test::HttpRequest> sent = server.Requests();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].Header("Accept-Encoding"), std::nullopt);
        EXPECT_EQ(sent[1].Header("Own"), "1");
        EXPECT_EQ(sent[1].body, sent[0].body);
    }
}

TEST_F(Transport, ACompressedAnswerThatIsCutShortIsAFailure)
{
    m_server.On("/", {.body = Numbers(200'000), .gzip = true, .fault = HttpFault::ShortBody});
    EXPECT_EQ(PostText(m_server.Url()), kVkaFailure);
    ExpectFileUntouched();
}

TEST_F(Transport, AnUploadGoesInPiecesThatNeverSpanTwoParts)
{
    const std::string content = Numbers(39'000);
    test::WriteBytes(test::Path(L"upload.bin"), content);
    test::WriteBytes(test::Path(L"empty.bin"), "");
    m_parts = HttpRequestPostData::CreateFromString(std::string(600, '<'));
    m_parts->SetNext(HttpRequestPostData::CreateFromFile(test::Path(L"empty.bin").c_str()))
        ->SetNext(HttpRequestPostData::CreateFromFile(test::Path(L"upload.bin").c_str()))
        ->SetNext(HttpRequestPostData::CreateFromString(std::string(400, '>')));
    m_server.On("/", {.body = "1"});

    EXPECT_EQ(PostParts(m_server.Url()), kVkaSuccess);
    EXPECT_TRUE(m_server.Requests().at(0).body == std::string(600, '<') + content + std::string(400, '>'));
    EXPECT_EQ(m_percents, (std::vector{1, 42, 83, 99, 100, 100})); // the last is the answer's

    m_parts = nullptr;
    EXPECT_EQ(PostParts(m_server.Url()), kVkaSuccess);
    EXPECT_EQ(m_server.Requests().at(1).body, "");
}

TEST_F(Transport, TheHandlerStopsAnUploadUnlessAllIsSent)
{
    m_server.On("/", {.body = "ok"});
    m_progressAnswer = eVKA_FUNCTIONS_RETURN{5};

    m_parts = HttpRequestPostData::CreateFromString(Numbers(16'385));
    EXPECT_EQ(PostParts(m_server.Url()), 5);
    EXPECT_EQ(m_percents, std::vector{99});
    ExpectFileUntouched();

    m_parts = HttpRequestPostData::CreateFromString(Numbers(16'384));
    EXPECT_EQ(PostParts(m_server.Url()), kVkaSuccess);
}

TEST_F(Transport, AnUploadWhoseFileHasShrunkIsAFailure)
{
    m_server.On("/", {.body = "ok"});
    test::WriteBytes(test::Path(L"upload.bin"), Numbers(50'000));
    m_parts = HttpRequestPostData::CreateFromFile(test::Path(L"upload.bin").c_str());
    m_parts->SetNext(HttpRequestPostData::CreateFromString("end"));
    test::WriteBytes(test::Path(L"upload.bin"), Numbers(20'000));

    EXPECT_EQ(PostParts(m_server.Url()), kVkaFailure);
    EXPECT_EQ(m_percents, std::vector{32});
    ExpectFileUntouched();
}

TEST_F(Transport, APostIsRedirectedOnlyToAPathOfTheSameServer)
{
    const struct
    {
        int status;
        std::string location;
        bool followed;
    } cases[] = {
        {302, test::Narrow(m_server.Url("/new")), false},
        {302, "", false},
        {303, "/new", false},
        {301, "/new", true},
        {302, "/new?from=http://old/", true},
        {307, "/new", true},
    };
    m_parts = HttpRequestPostData::CreateFromString(Numbers(40'000));
    m_server.On("/new", {.body = "moved"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.status) + ' ' + c.location);
        m_server.On("/old", {.status = c.status, .headers = {{"Location", c.location}}});
        EXPECT_EQ(PostParts(m_server.Url("/old"), L"Own: 1"), c.followed ? kVkaSuccess : kVkaFailure);

        const test::HttpRequest last = m_server.Requests().back();
        EXPECT_EQ(last.target, c.followed ? c.location : "/old");
        EXPECT_EQ(last.Header("Own"), "1");
        EXPECT_TRUE(last.body == Numbers(40'000));
        EXPECT_EQ(Saved(), c.followed ? "moved" : "earlier");
    }
}

TEST_F(Transport, APostFollowsTenRedirectsAtMost)
{
    m_server.On("/", {.status = 302, .headers = {{"Location", "/"}}});
    EXPECT_EQ(PostParts(m_server.Url()), kVkaFailure);
    EXPECT_EQ(m_server.Requests().size(), 11u);
}

TEST_F(Transport, AStopEndsACallThatWaitsForTheAnswerOrItsBody)
{
    for (const auto& [name, request] : kRequests)
    {
        for (const HttpFault fault : {HttpFault::Stall, HttpFault::StallInBody})
        {
            SCOPED_TRACE(name);
            test::HttpServer server;
            server.On("/", {.body = Numbers(100'000), .fault = fault});
            ExpectStopEnds(request, server, [&] {
                const bool isSaving =
                    std::distance(std::filesystem::directory_iterator(test::Path(L"Answers")), {}) > 1;
                return isSaving || fault == HttpFault::Stall;
            });
        }
    }
}

// The servers are left stalling, so the process has to end with the abandoned calls still inside WinINet.
TEST_F(Transport, AStopEndsACallThatIsStalledInTheSendAndTheProcessStillExits)
{
    constexpr size_t kMoreThanSocketsBuffer = 32 << 20;
    m_text.assign(kMoreThanSocketsBuffer, L'x');
    m_parts = HttpRequestPostData::CreateFromString(std::string(kMoreThanSocketsBuffer, 'x'));
    for (const auto& [name, request] : kRequests)
    {
        SCOPED_TRACE(name);
        test::HttpServer& server = *new test::HttpServer;
        server.On("/", {.body = Numbers(100'000), .fault = HttpFault::StallInBody});
        if (request != kRequests[0].second)
            server.StallUploads("/");

        // Nothing signals that the sockets are full, except that the reports have ceased.
        ExpectStopEnds(request, server, [&] {
            const int before = m_reports;
            Sleep(200);
            return m_reports == before;
        });
    }
}

TEST_F(Transport, AWorkerThatWasAskedToStopSendsNothing)
{
    eVKA_FUNCTIONS_RETURN result = kVkaSuccess;
    WorkerThread worker;
    ASSERT_TRUE(worker.Start([&] {
        ThisWorker::Pause(INFINITE);
        result = PostText(m_server.Url());
    }));
    ASSERT_TRUE(worker.Stop(INFINITE));
    EXPECT_EQ(result, kVkaFailure);
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST(HttpSession, AStepWithoutProgressTimesOut)
{
    const std::string piece(HttpSession::kPieceSize, 'x');
    const auto download = [](HttpSession& session) {
        session.Send();
        while (!session.Read().empty())
            ;
    };
    const auto upload = [&](HttpSession& session) {
        session.BeginUpload(1 << 30);
        for (;;)
            session.Write(piece);
    };
    const std::pair<const char*, std::function<void(HttpSession&)>> cases[] = {
        {"/head", download}, {"/body", download}, {"/upload", upload}};

    test::HttpServer server;
    server.On("/head", {.fault = HttpFault::Stall});
    server.On("/body", {.body = piece, .fault = HttpFault::StallInBody});
    server.StallUploads("/upload");
    for (const auto& [path, steps] : cases)
    {
        try
        {
            HttpSession session(*HttpUrl::Parse(server.Url(path)),
                                {.agent = L"test", .verb = L"POST", .flags = 0, .patienceMs = 300});
            steps(session);
            ADD_FAILURE() << path;
        }
        catch (const HttpError& error)
        {
            EXPECT_EQ(error.Code(), DWORD{ERROR_INTERNET_TIMEOUT}) << path;
        }
    }
}

TEST_F(Transport, ASoapRequestWrapsItsBodyUnchanged)
{
    m_server.On("/", {.status = 500, .body = "<fault/>"});
    CVKAWebServiceWrapper soap;

    EXPECT_TRUE(soap.PostSoapRequest(m_server.Url().c_str(), L"Own: 1", L"<a>%s & b</a>", m_file.c_str()));
    EXPECT_EQ(Saved(), "<fault/>");
    const test::HttpRequest sent = m_server.Requests().at(0);
    EXPECT_EQ(sent.Header("SOAPAction"), "\"\"");
    EXPECT_EQ(sent.Header("Accept-Encoding"), "gzip");
    EXPECT_EQ(sent.Header("Own"), "1");
    EXPECT_EQ(sent.body, R"(<?xml version="1.0" encoding="utf-8"?>)"
                         R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/")"
                         R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
                         R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
                         R"(<soap:Body><a>%s & b</a></soap:Body></soap:Envelope>)");

    EXPECT_FALSE(soap.PostSoapRequest(test::RefusingUrl().c_str(), nullptr, L"<a/>", m_file.c_str()));
}
} // namespace
