/*
 * Checks what the client sends to the content service and what it makes of the answers. A test
 * sets an answer for an operation, calls the client, and then looks at the result, at the requests
 * the service recorded or at the files and the log left behind. The session is opened by the first
 * call that needs one and serves the later calls of the same test, so request counts can include
 * authentication. Some tests use CVKADAMWebServices directly, which needs a registry path to find
 * the service but no session for the calls made here.
 */
#include "Addresses.h"
#include "nvxvka/base/Logger.h"
#include "tests/content/ContentService.h"
#include "tests/support/EngineLog.h"
#include "tests/support/Offline.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>

using namespace test;

namespace
{
using Requests = ContentTest;

// Requests are compared as whole strings, so the order of the namespaces and the presence of the
// prologue count. Strings in one source file are initialized from top to bottom, which is why the
// parts stand before the envelopes built from them.
const std::string kPrologue = R"(<?xml version="1.0" encoding="utf-8"?>)";
const std::string kSoap = R"( xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/")";
const std::string kSchemas =
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema")";
const std::string kPlain = "<soap:Envelope" + kSchemas + kSoap + ">";
const std::string kDeclared = kPrologue + kPlain;
// Here the soap namespace comes first, while in kPlain it comes last.
const std::string kAuthentication = kPrologue + "<soap:Envelope" + kSoap + kSchemas + ">";

// The headers that are the service's own, in a fixed order.
std::string ServiceHeaders(const HttpRequest& request)
{
    std::string lines;
    for (const char* name : {"method", "licenseId", "subscriptionId", "productversion", "profileId", "sessionKey"})
    {
        // A header that was not sent is left out, so its absence shows in the comparison. The
        // inner brackets build a std::string first, because two character pointers cannot be
        // added.
        if (const auto value = request.Header(name))
            lines += (lines.empty() ? "" : " ") + (name + (":" + *value));
    }
    return lines;
}
} // namespace

TEST_F(Requests, EveryOperationSendsWhatTheServiceExpects)
{
    const Subscription subscription(cores.Main(), L"sub9");
    // Gives the session the profile ann, which the expected headers and bodies below contain.
    SignIn(L"ann");
    // These ids are the input of a second request: SearchByUserAction first asks for the assets
    // and then searches among them. The ampersand must be decoded from this answer and encoded
    // again in the request that follows.
    service.On("getAllActionAssets",
               Answer("getAllActionAssets", "<assetIds><items>5</items><items>a&amp;b</items></assetIds>",
                      "status='true' totalRecords='2'"));
    service.On("checkUserNickname", Answer("checkUserNickname", "<exist>false</exist>"));
    service.On("getUserNickname", Answer("getUserNickname", "<nickname>Sam</nickname>"));

    unsigned total = 0;
    IXMLDOMDocumentPtr result;
    wchar_t buffer[8];
    size_t size = std::size(buffer);
    // The null ends the list of names. In the values it stands for a missing value, which is sent
    // as an empty item so that both lists keep the same length.
    const wchar_t* const names[] = {L"title", L"a<b", nullptr};
    const wchar_t* const values[] = {L"Tom & Jerry", nullptr};
    CVKADAMWebServices services;
    services.SetRegistryPath(cores.Main().RegPathName());
    // The elements of a braced list are evaluated from left to right, so the calls have been made,
    // in this order, before the loop checks the first result.
    for (const int outcome : {
             dam->Search(L"cats & <dogs>", 2, 3, L"f", 1, 10, &total, &result),
             dam->SearchCategoryNode(L"All/Photos", 2, nullptr, 11, 20, &total, &result),
             dam->SearchByUserAction(4, L"c", {{L"n1", L"v1"}, {L"n2", L"v<2"}}, 2, L"f", 1, 10, &total, &result),
             dam->GetAssetData(L"5", &result),
             services.GetUserNickname(L"ann", buffer, &size),
             dam->CheckUserNickname(L"S&m"),
             dam->SetUserNickname(L"Zo\u00EB"),
             dam->SetAssetMetadata(5, names, values),
             dam->AddAssetToCategory(5, 6),
             dam->MoveAssetToCategory(5, 6, -7),
             dam->UnshareAsset(5),
             dam->FlagAsset(5, 2, L"</notes>\n'\x01\U0001F600"),
             dam->SetAssetVisibility(5, false),
             dam->SetAssetFavorite(5, true),
             dam->RateAsset(5, 4),
             dam->AuthenticateProduct(L"PNT", L"10<01", L"20"),
         })
        EXPECT_EQ(outcome, kVkaSuccess);

    const std::string who = "<profileId>ann</profileId><sessionKey>s3cr3t</sessionKey>";
    const std::string asset = who + "<assetId>5</assetId>";
    const std::string entitled = R"(<entitlementEntitled>{"maingroup":[{"name":"","features":"","rootPaths":""}],)"
                                 R"("groups":[]}</entitlementEntitled>)";
    // The search operations put the ids in quotes but not the session key, while the
    // authentication headers have no quotes at all.
    const std::string searcher = R"( licenseId:"PNT" subscriptionId:"sub9" profileId:"ann" sessionKey:s3cr3t)";
    // One row describes one request. An empty wrapper means that the arguments stand directly in
    // the operation's element, and empty headers mean that none of the names in ServiceHeaders was
    // sent. Markup characters in the arguments must arrive escaped. In the notes of flagAsset, the
    // control character 1, which XML 1.0 does not allow, arrives as U+FFFD, while the line break
    // and the character beyond U+FFFF are kept.
    const struct
    {
        std::string operation, wrapper, envelope, headers, arguments;
    } cases[] = {
        {"damAuthenticateGroup", "authenticateGroupRequest", kAuthentication,
         "method:DAMAuthenticateGroup licenseId:PNT subscriptionId:sub9 productversion:20 profileId:ann",
         "<profileId>ann</profileId><subscriptionId>sub9</subscriptionId><licenseId>PNT</licenseId>"
         "<productVersion>20</productVersion><productId>PT</productId>"},
        {"damProductAuthenticate", "", kAuthentication, "method:DAMAuthenticateProduct licenseId:PNT productversion:20",
         "<licenseId>PNT</licenseId><sourceId>10&lt;01</sourceId>"},
        {"search", "searchRequest", kPlain, "method:Search" + searcher,
         who +
             "<searchCriteria>cats &amp; "
             "&lt;dogs&gt;</searchCriteria><sortOrder>2</sortOrder><vkaExclude>3</vkaExclude>"
             "<entitlementFilter>f</entitlementFilter>" +
             entitled + "<start>1</start><count>10</count>"},
        {"searchCategoryNode", "", kPlain, "method:SearchCategoryNode" + searcher,
         who +
             "<categoryNodePath>All/Photos</categoryNodePath><sortOrder>2</sortOrder>"
             "<entitlementFilter></entitlementFilter>" +
             entitled + "<start>11</start><count>20</count>"},
        {"getAllActionAssets", "getAllActionAssetsRequest", kPlain,
         R"(method:getAllActionAssets profileId:"ann" sessionKey:s3cr3t)",
         who + "<action>4</action><searchCriteria>c</searchCriteria><fieldNames><items>n1</items><items>n2</items>"
               "</fieldNames><fieldValues><items>v1</items><items>v&lt;2</items></fieldValues>"},
        {"searchByUserAction", "searchByUserActionRequest", kPlain, "method:SearchByUserAction" + searcher,
         who +
             "<action>4</action><searchCriteria>c</searchCriteria><assetIds><items>5</items><items>a&amp;b</items>"
             "</assetIds><sortOrder>2</sortOrder><entitlementFilter>f</entitlementFilter>" +
             entitled},
        {"getAssetData", "getAssetDataRequest", kDeclared,
         R"(method:GetAssetData licenseId:PNT subscriptionId:"sub9" profileId:"ann" sessionKey:s3cr3t)",
         who + entitled + "<assetId>5</assetId>"},
        {"getUserNickname", "", kPlain, "method:GetUserNickname", "<profileId>ann</profileId>"},
        {"checkUserNickname", "", kPlain, "method:CheckUserNickname",
         "<profileId>ann</profileId><nickname>S&amp;m</nickname>"},
        {"setUserNickname", "", kPlain, "method:SetUserNickname",
         "<profileId>ann</profileId><nickname>Zo\xC3\xAB</nickname>"},
        {"updateAssetMetadata", "updateAssetMetadataRequest", kDeclared, "",
         asset + "<attributeNames><items>title</items><items>a&lt;b</items></attributeNames>"
                 "<attributeValues><items>Tom &amp; Jerry</items><items></items></attributeValues>"},
        {"addAssetToCategory", "addAssetToCategoryRequest", kDeclared, "", asset + "<categoryId>6</categoryId>"},
        {"moveAssetToCategory", "moveAssetToCategoryRequest", kPlain, "",
         asset + "<srcCategoryId>6</srcCategoryId><destCategoryId>-7</destCategoryId>"},
        {"unshareAsset", "", kPlain, "", asset},
        {"flagAsset", "", kPlain, "", asset + "<reason>2</reason><notes>&lt;/notes&gt;\n'\uFFFD\U0001F600</notes>"},
        {"setAssetVisibility", "", kPlain, "", asset + "<visible>false</visible>"},
        {"setAssetFavorite", "", kPlain, "", asset + "<favorite>true</favorite>"},
        {"rateAsset", "", kPlain, "", asset + "<rate>4</rate>"},
    };
    // The sixteen calls above lead to eighteen requests: one more opens the session, and
    // SearchByUserAction sends two. An operation sent twice or not listed would break the count.
    EXPECT_EQ(server.Requests(kSoapPath).size(), std::size(cases));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.operation);
        // Throws, and so fails the test, if the operation was not sent.
        const HttpRequest request = service.Calls(c.operation).at(0);
        const std::string content =
            c.wrapper.empty() ? c.arguments : "<" + c.wrapper + ">" + c.arguments + "</" + c.wrapper + ">";
        EXPECT_EQ(request.method, "POST");
        // The header's value is a pair of quotation marks, not an empty value.
        EXPECT_EQ(request.Header("SOAPAction"), "\"\"");
        EXPECT_EQ(ServiceHeaders(request), c.headers);
        EXPECT_EQ(request.body, c.envelope + "<soap:Body><" + c.operation + " xmlns=\"" +
                                    Narrow(Addresses::kContentNamespace) + "\">" + content + "</" + c.operation +
                                    "></soap:Body></soap:Envelope>");
    }
}

TEST_F(Requests, AnAnswerBecomesAResult)
{
    const auto refusal = [](int code) { return Refusal("rateAsset", code); };
    // Several service codes share one result, and 3002 falls back to -1. For "3009 and more" the
    // leading number is enough, and the error counts although the status says True. A refusal
    // without a code gives -1 as well. An answer to another operation and a web page both parse
    // but lack the expected element, which gives 47, whereas text that does not parse gives 46
    // here.
    const std::pair<HttpReply, int> cases[] = {
        {refusal(3001), 49},
        {refusal(3004), 49},
        {refusal(3006), 49},
        {refusal(3005), 22},
        {refusal(3008), 22},
        {refusal(3007), 50},
        {refusal(3010), 50},
        {refusal(3015), 50},
        {refusal(3009), 51},
        {refusal(3011), 1},
        {refusal(3014), 21},
        {refusal(3002), -1},
        {Answer("rateAsset", "<error code='3009 and more'/>", "status='True'"), 51},
        {Answer("rateAsset", "", "status='false'"), -1},
        {Answer("flagAsset"), 47},
        {{.body = "<html><body>Welcome to the hotel</body></html>"}, 47},
        {{.status = 500, .body = "not XML"}, 46},
        {{.fault = HttpFault::Disconnect}, -1},
    };
    for (const auto& [reply, result] : cases)
    {
        service.On("rateAsset", reply);
        EXPECT_EQ(dam->RateAsset(5, 4), result) << reply.body;
    }
    // The file that receives an answer must be gone whether the call succeeded or not.
    EXPECT_TRUE(NoResponseFiles());
}

TEST_F(Requests, MetadataWithoutNamesSendsEmptyListsAndNamesNeedValues)
{
    const wchar_t* const none[] = {nullptr};
    const wchar_t* const names[] = {L"title", nullptr};
    // A list that ends at once and a null list mean the same, and neither needs values.
    EXPECT_EQ(dam->SetAssetMetadata(5, none, nullptr), kVkaSuccess);
    EXPECT_EQ(dam->SetAssetMetadata(5, nullptr, nullptr), kVkaSuccess);
    // Refused before anything is sent, which is why two requests are expected after three calls.
    EXPECT_EQ(dam->SetAssetMetadata(5, names, nullptr), kVkaInvalidArgument);

    const std::vector<HttpRequest> calls = service.Calls("updateAssetMetadata");
    EXPECT_EQ(calls.size(), 2u);
    for (const HttpRequest& call : calls)
    {
        EXPECT_TRUE(Holds(call.body, "<assetId>5</assetId><attributeNames></attributeNames>"
                                     "<attributeValues></attributeValues></updateAssetMetadataRequest>"));
    }
}

TEST_F(Requests, WithoutAConnectionNothingIsSent)
{
    const Offline offline;
    // Replaces the address set by the fixture, so that the running test server cannot answer by
    // accident.
    Product().SetMachineValue(L"DAMWebServiceURL", RefusingUrl());
    EXPECT_EQ(dam->RateAsset(5, 4), kVkaOffline);
}

TEST_F(Requests, ANicknameIsFreeOnlyWhenTheServiceSaysSo)
{
    // Three to twenty characters are accepted: the names with 2 and 21 give 22 although the
    // service would call them free. The answer must be exactly "false"; "False" counts as taken
    // and gives 50, and an answer without the element gives 47.
    const struct
    {
        std::wstring nickname;
        std::string answer;
        int result;
    } cases[] = {
        {L"abc", "<exist>false</exist>", 0},  {std::wstring(20, L'a'), "<exist>true</exist>", 50},
        {L"abc", "<exist>False</exist>", 50}, {L"abc", "", 47},
        {L"ab", "<exist>false</exist>", 22},  {std::wstring(21, L'a'), "<exist>false</exist>", 22},
    };
    for (const auto& c : cases)
    {
        service.On("checkUserNickname", Answer("checkUserNickname", c.answer));
        EXPECT_EQ(dam->CheckUserNickname(c.nickname.c_str()), c.result) << c.answer;
    }
    // Two of the six names fail on their length and are not sent.
    EXPECT_EQ(service.Calls("checkUserNickname").size(), 4u);
}

TEST_F(Requests, TheNicknameIsReadFromTheSessionOrFromTheService)
{
    wchar_t buffer[8] = L"old";
    // "Sam" needs three characters and a terminator. Unlike the category tree, the nickname's
    // reported size includes the terminator, so 4 can be passed straight back.
    size_t size = 3;
    EXPECT_EQ(dam->GetUserNickname(buffer, &size), kVkaBufferTooSmall);
    EXPECT_EQ(size, 4u);

    service.On("setUserNickname", Refusal("setUserNickname", 3007));
    // A refused change must leave the session's nickname alone, so the next read still gives the
    // old name.
    EXPECT_EQ(dam->SetUserNickname(L"Max"), kVkaConflict);
    EXPECT_EQ(dam->GetUserNickname(buffer, &size), kVkaSuccess);
    EXPECT_STREQ(buffer, L"Sam");
    service.On("setUserNickname", Answer("setUserNickname"));
    EXPECT_EQ(dam->SetUserNickname(L"Max"), kVkaSuccess);
    EXPECT_EQ(dam->GetUserNickname(buffer, &size), kVkaSuccess);
    EXPECT_STREQ(buffer, L"Max");

    CVKADAMWebServices services;
    services.SetRegistryPath(cores.Main().RegPathName());
    // This object has no session to read from and asks the service, whose default answer contains
    // no nickname.
    EXPECT_EQ(services.GetUserNickname(L"ann", buffer, &size), kVkaElementMissing);
    service.On("getUserNickname", Answer("getUserNickname", "<nickname>Annie</nickname>"));
    // "Annie" needs 6 characters with its terminator. The failed call stores the size it needs,
    // and so the same call succeeds the second time.
    EXPECT_EQ(services.GetUserNickname(L"ann", buffer, &size), kVkaBufferTooSmall);
    EXPECT_EQ(services.GetUserNickname(L"ann", buffer, &size), kVkaSuccess);
    EXPECT_STREQ(buffer, L"Annie");
}

TEST_F(Requests, TheServiceIsTheUsersTheMachinesOrTheBuiltInOne)
{
    CVKADAMWebServices services;
    services.SetRegistryPath(L"Software\\Elsewhere");
    // With no value under the registry path, the address is the built-in host followed by the
    // service's path.
    EXPECT_EQ(services.GetServiceURL(), CString(Addresses::kContentService) + L"damws/services/DAMSOAP");

    SetString(HKEY_LOCAL_MACHINE, L"Software\\Elsewhere", L"DAMWebServiceURL", L"http://machine");
    // An empty value and one of 260 characters are passed over in favour of the machine's. A
    // usable value of the user comes before it.
    for (const std::wstring& user : {std::wstring(), std::wstring(260, L'u'), std::wstring(L"http://user")})
    {
        SetString(HKEY_CURRENT_USER, L"Software\\Elsewhere", L"DAMWebServiceURL", user);
        EXPECT_EQ(services.GetServiceURL(), user == L"http://user" ? L"http://user" : L"http://machine");
    }
}

TEST_F(Requests, TheSessionKeyIsInNoLogLineAndNoDump)
{
    // Has requests and answers written to the temporary folder, so that there are dumps to search.
    Product().SetUserValue(L"CommunicationDump", L"Enabled");
    server.On("/files/a.png", {.body = "picture"});
    // A transfer that fails takes other paths through the log than one that succeeds, and these
    // must mask the key too.
    server.On("/files/broken.png", {.fault = HttpFault::Disconnect});
    WriteBytes(Path(L"mine.png"), "picture");

    EXPECT_EQ(dam->RateAsset(5, 4), kVkaSuccess);
    EXPECT_EQ(dam->UploadFile(Path(L"mine.png").c_str(), 11, false), kVkaSuccess);
    EXPECT_EQ(dam->DownloadFile(server.Url("/files/a.png?v=1").c_str(), false, Path().c_str(), false), kVkaSuccess);
    EXPECT_EQ(dam->DownloadFile(server.Url("/files/broken.png").c_str(), false, Path().c_str(), false), kVkaFailure);

    // The asterisks show that the dump was written and the key masked in it. Without this check, a
    // missing dump would pass the search below.
    for (const wchar_t* dump :
         {L"ResponseDAMAuthenticateProduct", L"RequestRateAsset", L"RequestUploadFile", L"RequestUploadAsset"})
        EXPECT_TRUE(Holds(ReadBytes(Path(L"Temp\\") + dump + L".txt"), "***")) << Narrow(dump);
    EXPECT_TRUE(Holds(EngineLog(), "DAuth:refresh sessionkey:***"));
    EXPECT_TRUE(Holds(EngineLog(), "a.png?v=1?sessionKey=***"));
    // Searches the whole folder, not just the dumps named above, so that a file under another name
    // is covered as well.
    for (const auto& file : std::filesystem::directory_iterator(Path(L"Temp")))
        EXPECT_FALSE(Holds(ReadBytes(file.path()), kSessionKey)) << file.path();
}

// The service's answer goes only to a new file in the user's own temporary folder. Without one, the request fails
// before it is sent, and the log says why; no other place, such as the root of drive C:, takes the file.
TEST_F(Requests, WithoutANewTemporaryFileNothingIsSent)
{
    NVXVKA::CVKALogger::Init();
    // The sign-in's own requests must be over before the count is taken.
    SignIn(L"ann");
    const size_t sent = server.Requests().size();
    // The root may already hold such files, so the list is compared with its earlier state and not
    // with an empty one.
    const std::vector<std::wstring> inTheRoot = AnswerFilesInDriveRoot();
    for (const auto& c : UnusableTemporaryFolders())
    {
        // The log grows from case to case. Cutting off its earlier text keeps a line from a
        // previous case from satisfying this one.
        const std::string before = EngineLog();
        IXMLDOMDocumentPtr result;
        {
            // The unusable folder is in place for this block only, so the log and the drive are
            // examined with the usual one restored.
            const TemporaryFolderAt temporary(c.folder);
            EXPECT_EQ(dam->GetAssetData(L"5", &result), kVkaFailure);
        }
        EXPECT_EQ(server.Requests().size(), sent);
        EXPECT_EQ(AnswerFilesInDriveRoot(), inTheRoot);
        const std::string log = EngineLog().substr(before.size());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    IXMLDOMDocumentPtr result;
    // The same request succeeds with the usual folder, so the failures above came from the folder
    // and left the client fit for use.
    EXPECT_EQ(dam->GetAssetData(L"5", &result), kVkaSuccess);
}
