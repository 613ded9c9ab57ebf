/*
 * The tests check the text that the client posts to the message server, and what it takes from an
 * answer besides messages: statuses, cookies and tracking ids. Posted sends a request and returns
 * the body that the test server recorded, which is then matched as text, by regular expression or
 * as parsed XML. Most of the input comes from registry values and from recorded use. Sending
 * changes that state, for it can reset the launch count and clear reported use, so the order of
 * the calls within a test matters.
 */
#include "dimsgux/server/RequestLock.h"
#include "dimsgux/store/MsgPolicy.h"
#include "dimsgux/store/MsgTracker.h"
#include "nvxvka/base/Logger.h"
#include "tests/dimsgux/server/Client.h"
#include "tests/support/EngineLog.h"
#include "tests/support/TemporaryFolder.h"

#include <regex>

namespace
{
// The expected items start with this line and run on to the closing tag, so an extra filter
// between the two would break the match.
constexpr char kTimestampFilter[] = "<filter type=\"timestamp\" value=\"0\" />\n";

struct Request : Client
{
    // The result of the send is dropped, so this also serves when the answer is a failure. The
    // request must have reached the server, or the last body is that of an earlier one.
    std::string Posted(const RequestOptions& options = {})
    {
        Send(options);
        return server.Requests().back();
    }

    // Records one message event and one feature use. They are reported and cleared separately, and
    // the names "message-7" and "Airbrush" are what the tests look for in the request.
    void RecordUse() const
    {
        NVXVKA::WMsgTracker tracker;
        tracker.SetRegPath(key.c_str());
        tracker.TrackEvent(L"message-7", L"MsgWnd", L"Click");
        cores.Facade().TrackFeatureUsage(L"Airbrush");
    }

    // An absent value gives nullopt, which tells a deleted cookie from an empty one.
    std::optional<std::wstring> Cookie(const std::wstring& name) const
    {
        return test::GetString(HKEY_CURRENT_USER, key + L"\\TQR\\ServerData", name);
    }
};
} // namespace

TEST_F(Request, DescribesEveryProductTheSystemAndTheUser)
{
    cores.Add(L"trace");
    client->Initialize(key);
    // Two launches under the one key show up as launches="2" for both products.
    CMsgUtil::IncrementLaunchCount(key);
    CMsgUtil::IncrementLaunchCount(key);
    EXPECT_EQ(test::GetDword(HKEY_CURRENT_USER, key + L"\\msgsys", L"Launches"), 2U);
    SetOption(PolicyOption::kMessageTracking, L"opt-out");

    // The system version and the country depend on the machine that runs the test. They are folded
    // into one word, but only if they have the expected shape; otherwise the comparison fails.
    const std::regex machine(R"(os_version="\d+\.\d+\.\d+\.2" countrycode="[A-Z]+")");
    EXPECT_EQ(std::regex_replace(Posted(), machine, "MACHINE"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<multipart>\n"
              "<productmanifest version=\"1\">\n  <licenseinfolist>\n\t  "
              "<licenseinfo licenseid=\"PNT\" sourceid=\"1001\" productid=\"PT20X64\" version=\"20.1.0.300\" "
              "langcode=\"en\" launches=\"2\" />\n"
              "<licenseinfo licenseid=\"TRC\" sourceid=\"2002\" productid=\"TR07X64\" version=\"7.2.0.41\" "
              "langcode=\"en\" launches=\"2\" />\n"
              "  </licenseinfolist>\n </productmanifest>\n"
              "<systeminfo version=\"1\" online=\"true\" MACHINE autoupdate=\"true\" />\n\n"
              "<userinfo version=\"1\" profileid=\"\" companyname=\"\" nickname= \"\" userscore= \"0\" />\n\n"
              "<request version=\"3\" type=\"messages\">\n<filter type=\"timestamp\" value=\"0\" />\n</request>\n\n"
              "</multipart>");
    EXPECT_EQ(server.Http().Requests(test::MessageServer::kPath).at(0).Header("Content-Type"), "text/xml");
    // The request that reported the launches has set their count back to zero.
    EXPECT_EQ(CMsgUtil::GetLaunchCount(key), 0U);
}

TEST_F(Request, ValuesFromOutsideStayValues)
{
    // The profile values arrive escaped, are stored as plain text, and have to be escaped again
    // when the next request is written.
    server.Http().On("/account", {.body = "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body>"
                                          "<authenticateResponse status='true' profileId='p1' userId='ann' hash='h' "
                                          "companyname='A&amp;B &quot;&lt;x' usernickname='Zo\xC3\xAB' userscore='12'/>"
                                          "</s:Body></s:Envelope>"});
    product.SetMachineValue(L"WebServiceURL", server.Http().Url("/account"));
    product.SetMachineValue(L"version", L"1\"&2");
    int code = 0;
    ASSERT_TRUE(cores.Main().AuthenticateProfile({.userId = L"ann", .password = L"secret"}, &code));
    // The request id of a tracking answer comes back in the product manifest of the following
    // request, so it needs the same care with its ampersand and quote.
    Answer("<response type='message_tracking' requestid='r&amp;\"1'/>");
    SendTracking();

    // Parsing the whole request catches a value that was written unescaped: a bare ampersand or
    // quote would make the XML malformed or cut the value short.
    const auto request = Dom::Parse(test::Widen(Posted()));
    ASSERT_TRUE(request);
    EXPECT_EQ(Dom::Text(Dom::SelectNode(request, L"//userinfo/@companyname")), L"A&B \"<x");
    EXPECT_EQ(Dom::Text(Dom::SelectNode(request, L"//userinfo/@nickname")), L"Zo\u00EB");
    EXPECT_EQ(Dom::Text(Dom::SelectNode(request, L"//licenseinfo/@version")), L"1\"&2");
    EXPECT_EQ(Dom::Text(Dom::SelectNode(request, L"//productmanifest/@requestid")), L"r&\"1");

    client->UpdateUserInfo();
    EXPECT_TRUE(client->GetXMLHandler().GetFilter().EvaluateExpression(L"/userinfo[@userscore='12']"));
}

TEST_F(Request, TheRegistryChoosesTheVersionOfEachItem)
{
    const struct
    {
        DWORD setting;
        const char* messages;
        // A preload request has no version 2 and falls back to 1. Settings outside 1 to 3 leave
        // the item out, which shows as an empty version.
        const char* preload;
    } cases[] = {{1, "1", "1"}, {2, "2", "1"}, {3, "3", "3"}, {0, "", ""}, {4, "", ""}};
    // The type is used as a piece of a regular expression, so a caller can pass alternatives. The
    // quote before it keeps "messages" from matching inside "preload_messages". Without a match,
    // str(1) is empty.
    const auto versionOf = [](const std::string& request, const std::string& type) {
        std::smatch match;
        std::regex_search(request, match, std::regex("<request version=\"(\\d)\" type=\"" + type + '"'));
        return match.str(1);
    };
    for (const auto& c : cases)
    {
        AskForVersion(c.setting);
        EXPECT_EQ(versionOf(Posted(), "messages"), c.messages) << c.setting;

        const std::string preload = Posted({.preload = true});
        EXPECT_EQ(versionOf(preload, "preload_messages"), c.preload) << c.setting;
        // A preload request carries neither of the ordinary items.
        EXPECT_EQ(versionOf(preload, "(messages|message_tracking)"), "") << c.setting;
    }
}

TEST_F(Request, TheMessagesItemCarriesItsFilterAndOverride)
{
    const auto item = [](const std::string& lines) { return kTimestampFilter + lines + "</request>"; };
    client->SetRequestKind(MessageTypeFilter::Updates);
    EXPECT_PRED2(Holds, Posted(), item("<filter type=\"msgtype\" value=\"Update\" />\n"));
    // A full refresh drops the type filter, although the request kind is still Updates.
    EXPECT_PRED2(Holds, Posted({.fullRefresh = true}), item(""));

    client->SetRequestKind(MessageTypeFilter::All);
    product.SetMachineValue(L"IPAddressOverride", L"192.0.2.1");
    EXPECT_PRED2(Holds, Posted(), item("<override type=\"ipaddress\" value=\"192.0.2.1\" />\n"));
    // The address override is still set, yet the expected item has the country alone: the country
    // code takes its place.
    product.SetUserValue(L"CountryCodeOverride", L"DE");
    EXPECT_PRED2(Holds, Posted(), item("<override type=\"countrycode\" value=\"DE\" />\n"));
}

TEST_F(Request, UseIsReportedUntilTheServerTakesIt)
{
    // Each call sends a request, and so may itself clear what it reports.
    const auto reported = [this] {
        const std::string request = Posted();
        return std::pair(Holds(request, "message-7"), Holds(request, "Airbrush"));
    };
    RecordUse();
    server.SetTrackingStatus("busy");
    // The "busy" status clears nothing, so the next request repeats the message event.
    EXPECT_EQ(reported(), std::pair(true, true));

    server.SetTrackingStatus("ok");
    SetOption(PolicyOption::kFeatureUsageTracking, L"opt-out");
    // An opted-out feature use is held back, not discarded: it goes out after the opt-in below,
    // and once the server has taken it, the last request has nothing left to report.
    EXPECT_EQ(reported(), std::pair(true, false));
    SetOption(PolicyOption::kFeatureUsageTracking, L"opt-in");
    EXPECT_EQ(reported(), std::pair(false, true));
    EXPECT_EQ(reported(), std::pair(false, false));
}

TEST_F(Request, AFailedExtractionStillTakesCookiesStatusesAndIds)
{
    RecordUse();
    // Stored beforehand so that the cookie with an empty value has something to delete.
    test::SetString(HKEY_CURRENT_USER, key + L"\\TQR\\ServerData", L"stale", L"x");
    // The status "closed" of the messages response makes the extraction fail. "OK" for the
    // tracking response is accepted in capitals and clears the message event, but no response
    // confirms the feature use, so that is sent again.
    Answer(test::ResponseXml(1, "closed", "") + test::ResponseXml(2, "OK", "", "message_tracking") +
           "<servercookies><cookie key='a' value='1'/><cookie key='stale' value=''/><cookie value='nameless'/>"
           "<cookie key='PrivacyDefault' value='in'/></servercookies><trackingids ibrtrackingid='t-9'/>");

    EXPECT_EQ(Send().GetCode(), XmlResult::ExtractionError);
    EXPECT_EQ(Cookie(L"a"), L"1");
    EXPECT_FALSE(Cookie(L"stale"));
    // An empty name reads the default value of the key, where a cookie without a key would end up
    // if it were stored.
    EXPECT_FALSE(Cookie(L""));
    // This one cookie goes to a key shared by the products instead of the product's own
    // ServerData.
    EXPECT_EQ(test::GetString(HKEY_CURRENT_USER, L"Software\\Nuvix\\VKA", L"PrivacyDefault"), L"in");
    EXPECT_EQ(cores.Expand(L"<ibrtrackingid>"), L"t-9");

    const std::string next = Posted();
    EXPECT_FALSE(Holds(next, "message-7"));
    EXPECT_TRUE(Holds(next, "Airbrush"));
}

TEST_F(Request, ATrackingRequestNeitherAsksForMessagesNorTakesThem)
{
    // The answer offers a message and a tracking id that were not asked for. Only the cookie is
    // taken: no cache folder appears and the active number stays 2.
    Answer(test::ResponseXml(1, "ok", test::ListedMessagesXml({Message("1")})) +
           "<servercookies><cookie key='a' value='1'/></servercookies><trackingids ibrtrackingid='t-9'/>");

    EXPECT_TRUE(SendTracking().Succeeded());
    EXPECT_PRED2(Holds, server.Requests().at(0), "type=\"message_tracking\"");
    EXPECT_FALSE(Holds(server.Requests().at(0), "type=\"messages\""));
    EXPECT_EQ(Cookie(L"a"), L"1");
    EXPECT_FALSE(test::GetString(HKEY_CURRENT_USER, key, L"ibrtrackingid"));
    EXPECT_FALSE(test::Exists(product.UserCache(1)));
    EXPECT_EQ(ActiveCache(), 2U);
}

TEST_F(Request, AFailureHasItsCodeAndLeavesNothingBehind)
{
    const struct
    {
        test::HttpReply reply;
        // A reply that breaks off counts as no response, even if it had begun well. The 503 is
        // judged by its body, which is not XML, and a document type declaration is refused
        // although the rest is well formed.
        int code;
    } cases[] = {
        {{.fault = test::HttpFault::Disconnect}, XmlResult::NoResponse},
        {{.body = test::AnswerXml(""), .fault = test::HttpFault::ShortBody}, XmlResult::NoResponse},
        {{.status = 503, .body = "Try again later"}, XmlResult::InvalidXml},
        {{.body = "<!DOCTYPE multipart []><multipart/>"}, XmlResult::InvalidXml},
    };
    for (const auto& c : cases)
    {
        server.Http().On(test::MessageServer::kPath, c.reply);
        EXPECT_EQ(Send().GetCode(), c.code) << c.reply.body;
        // Checked after each case, since a leftover file or lock from one failure would disturb
        // the next request.
        EXPECT_FALSE(HasTemporaryFiles());
        EXPECT_FALSE(CMsgUtil::IsRequestRunning());
    }
    EXPECT_EQ(ActiveCache(), 2U);
    EXPECT_TRUE(listener.folders.empty());
}

TEST_F(Request, NothingIsSentWhileAnotherRunsOrWithoutACore)
{
    {
        // The lock is held only to the end of this block, so that the same client can send at the
        // end of the test.
        const NVXVKA::RequestLock another;
        EXPECT_TRUE(CMsgUtil::IsRequestRunning());
        EXPECT_EQ(Send().GetCode(), XmlResult::UnknownError);
    }
    // Without a core the update calls must do nothing harmful, and the send fails before it
    // reaches the server.
    const auto coreless = CMsgUtil::Create();
    coreless->UpdateProductManifest();
    coreless->UpdateSystemInfo();
    coreless->UpdateUserInfo();
    EXPECT_EQ(coreless->SendRequest({}, nullptr).GetCode(), XmlResult::UnknownError);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Send().Succeeded());
}

// The server's answer goes only to a new file in the user's own temporary folder. Without one, the request fails before
// it is sent, and the log says why; no other place, such as the root of drive C:, takes the file.
TEST_F(Request, WithoutANewTemporaryFileNothingIsSent)
{
    NVXVKA::CVKALogger::Init();
    // Files that were in the root beforehand are no fault of the test, so the listing is compared
    // with this one instead of with an empty one.
    const std::vector<std::wstring> inTheRoot = test::AnswerFilesInDriveRoot();
    for (const auto& c : test::UnusableTemporaryFolders())
    {
        // The log grows from case to case. Cutting off the earlier part keeps a line logged for
        // one folder from passing the check for the next.
        const std::string before = test::EngineLog();
        {
            const test::TemporaryFolderAt temporary(c.folder);
            EXPECT_EQ(Send().GetCode(), XmlResult::UnknownError);
        }
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_FALSE(CMsgUtil::IsRequestRunning());
        EXPECT_EQ(test::AnswerFilesInDriveRoot(), inTheRoot);
        const std::string log = test::EngineLog().substr(before.size());
        EXPECT_PRED2(Holds, log, c.logged);
    }
    EXPECT_TRUE(Send().Succeeded());
}

TEST_F(Request, TheDumpKeepsTheRequestAndEveryDocument)
{
    // This value turns the dump on. The request goes to one file and each document of the answer
    // to its own, the redirects first and the messages after them.
    product.SetUserValue(L"CommunicationDump", L"Enabled");
    Retrieve({Message("41")});
    EXPECT_PRED2(Holds, test::ReadBytes(test::Path(L"Temp\\RequestDump.txt")), "<productmanifest");
    EXPECT_PRED2(Holds, test::ReadBytes(test::Path(L"Temp\\ServerDump1.txt")), "<redirects>");
    EXPECT_PRED2(Holds, test::ReadBytes(test::Path(L"Temp\\ServerDump2-0.txt")), "id=\"41\"");
}

TEST_F(Request, TheServerIsTheUsersElseTheMachinesElseTheBuiltInOne)
{
    EXPECT_EQ(CMsgUtil::GetMessageServerURL(key), server.Url().c_str());
    // A value set for the user wins over the address that applied until now. A key without any
    // values yields the built-in address, of which only the form is checked.
    product.SetUserValue(L"MessageServerURL", L"http://own.example/");
    EXPECT_EQ(CMsgUtil::GetMessageServerURL(key), L"http://own.example/");
    EXPECT_TRUE(std::regex_match(test::Narrow(CMsgUtil::GetMessageServerURL(L"Software\\None")),
                                 std::regex("https?://[^/]+/servlet/MessageCenterServer")));
}

TEST_F(Request, TheManifestServesTheFilterAndThePolicy)
{
    // The policy holds only while its "when" expression finds the second product in the manifest.
    test::WriteBytes(product.InstallFolder() + L"Message.policy",
                     "<policylist version='1'><policy type='auto_update' value='opt-out' "
                     "when=\"//licenseinfo[@licenseid='TRC']\"/></policylist>");
    ASSERT_TRUE(cores.Main().GetMsgPolicyStore()->Load());
    cores.Add(L"trace");
    // The manifest goes in before the system info, because the autoupdate value depends on a
    // policy whose condition reads the manifest.
    client->UpdateProductManifest();
    client->UpdateSystemInfo();

    const NVXVKA::CMsgFilter& filter = client->GetXMLHandler().GetFilter();
    EXPECT_TRUE(filter.EvaluateExpression(L"/productmanifest//licenseinfo[@sourceid='2002']"));
    EXPECT_TRUE(filter.EvaluateExpression(L"/systeminfo[@autoupdate='false']"));
}
