#include "nvxvka/net/Connectivity.h"

#include "nvxvka/base/Logger.h"
#include "platform/WorkerThread.h"
#include "tests/support/EngineLog.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Offline.h"
#include "tests/support/Printers.h"

#include <wininet.h>

TEST(Connectivity, AReportedConnectionIsBelieved)
{
    const test::HttpServer server;
    ConnectivityTrace trace;
    EXPECT_TRUE(CheckInternetConnection(server.Url().c_str(), trace, true));
    EXPECT_EQ(trace.steps, 0u);
    EXPECT_TRUE(server.Requests().empty());
}

TEST(Connectivity, OtherwiseAnyAnswerFromTheServersRootWillDo)
{
    const test::Offline offline;
    test::HttpServer server;
    server.On("/", {.status = 302, .headers = {{"Location", "/elsewhere"}}});

    EXPECT_TRUE(IsInternetConnected(server.Url("/service?sessionKey=k").c_str()));
    const std::vector<test::HttpRequest> sent = server.Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method + ' ' + sent[0].target, "GET /");
    EXPECT_EQ(sent[0].Header("User-Agent"), "QVM");
}

TEST(Connectivity, TheTraceTellsHowFarTheTestWent)
{
    const test::Offline offline;
    const std::wstring refusing = test::RefusingUrl();
    const struct
    {
        std::wstring url;
        bool retry;
        bool connected;
        DWORD steps;
        DWORD error;
    } cases[] = {
        {L"file:///C:/messages.xml", false, true, 1, 0},
        {L"no address", true, false, 1, 0},
        {refusing + std::wstring(3000, L'a'), false, false, 3, ERROR_INTERNET_CANNOT_CONNECT},
        {refusing, true, false, 7, ERROR_INTERNET_CANNOT_CONNECT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(test::Narrow(c.url.substr(0, 40)));
        ConnectivityTrace trace;
        EXPECT_EQ(CheckInternetConnection(c.url.c_str(), trace, c.retry), c.connected);
        EXPECT_EQ(trace.steps, c.steps);
        EXPECT_EQ(trace.error, c.error);
    }

    NVXVKA::CVKALogger::Init();
    EXPECT_FALSE(IsInternetConnected(refusing.c_str()));
    const std::string line = "In IsInternetConnected - strURL=" + test::Narrow(refusing) +
                             ", Return=false, Reason=3, Error:12029, WSAError=12029";
    EXPECT_NE(test::EngineLog().find(line), line.npos) << test::EngineLog();
}

TEST(Connectivity, AStopEndsTheProbeWithoutARetry)
{
    const test::Offline offline;
    test::HttpServer server;
    server.On("/", {.fault = test::HttpFault::Stall});
    ConnectivityTrace trace;
    WorkerThread worker;
    ASSERT_TRUE(worker.Start([&] { EXPECT_FALSE(CheckInternetConnection(server.Url().c_str(), trace, true)); }));

    EXPECT_TRUE(server.WaitForStall());
    worker.Stop(INFINITE);
    EXPECT_EQ(trace.steps, 3u);
    EXPECT_EQ(trace.error, DWORD{ERROR_INTERNET_OPERATION_CANCELLED});
}
