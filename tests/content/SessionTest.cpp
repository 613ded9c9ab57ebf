#include "Addresses.h"
#include "tests/content/ContentService.h"

using namespace test;

namespace
{
constexpr char kProduct[] = "damProductAuthenticate";
constexpr char kGroup[] = "damAuthenticateGroup";

struct Session : ContentTest
{
    // The key with which the next call goes out.
    std::string KeyOfNextCall()
    {
        EXPECT_EQ(dam->UnshareAsset(1), kVkaSuccess);
        return Between(service.Calls("unshareAsset").back().body, "<sessionKey>", "<");
    }
};
} // namespace

TEST_F(Session, IsRenewedHalfAMinuteBeforeItEnds)
{
    service.On(kProduct, Answer(kProduct, service.Session("short", 29'000)));
    EXPECT_EQ(KeyOfNextCall(), "short");

    // This one holds for a second or two.
    service.On(kProduct, Answer(kProduct, service.Session("brief", 31'000)));
    EXPECT_EQ(KeyOfNextCall(), "brief");
    service.On(kProduct, Answer(kProduct, service.Session("long")));
    ASSERT_TRUE(WaitUntil([&] { return dam->Authenticate() == kVkaSuccess && service.Calls(kProduct).size() == 3; },
                          std::chrono::seconds(20)));

    EXPECT_EQ(KeyOfNextCall(), "long");
    EXPECT_EQ(service.Calls(kProduct).size(), 3u);
}

TEST_F(Session, ARefusalIsTheCallsResultAndTheNextCallTriesAgain)
{
    service.On(kProduct, Refusal(kProduct, 3001));
    EXPECT_EQ(dam->UnshareAsset(1), kVkaRefused);
    EXPECT_TRUE(service.Calls("unshareAsset").empty());

    service.On(kProduct, Answer(kProduct, service.Session("second")));
    EXPECT_EQ(KeyOfNextCall(), "second");
}

TEST_F(Session, ASignInOpensAnotherAndAFailureDoesNotBringTheOldOneBack)
{
    const Subscription subscription(cores.Main(), L"sub9");
    EXPECT_EQ(KeyOfNextCall(), kSessionKey);
    EXPECT_TRUE(Holds(service.Calls(kProduct).at(0).body, "<licenseId>PNT</licenseId><sourceId>1001</sourceId>"));

    SignIn(L"ann");
    service.On(kGroup, Refusal(kGroup, 3009));
    EXPECT_EQ(dam->UnshareAsset(1), kVkaServiceError3009);
    service.On(kGroup, Answer(kGroup, service.Session("anns")));
    EXPECT_EQ(KeyOfNextCall(), "anns");

    service.On(kGroup, Answer(kGroup, service.Session("bobs")));
    EXPECT_EQ(KeyOfNextCall(), "anns");
    ASSERT_TRUE(cores.Map().AuthenticateProfile({.userId = L"bob", .password = L"pw"}, nullptr));
    EXPECT_EQ(KeyOfNextCall(), "bobs");
    EXPECT_EQ(service.Calls(kGroup).back().Header("profileId"), "bob");
}

TEST_F(Session, AnAccountWithoutASubscriptionUsesTheProductsSession)
{
    SignIn(L"ann");
    EXPECT_EQ(dam->UnshareAsset(1), kVkaSuccess);
    EXPECT_TRUE(service.Calls(kGroup).empty());
    EXPECT_TRUE(Holds(service.Calls("unshareAsset").at(0).body, "<profileId>ann</profileId>"));
}

TEST_F(Session, ANicknameDoesNotPassToAnotherUser)
{
    const auto nicknameOf = [&](const wchar_t* user) {
        EXPECT_TRUE(cores.Map().AuthenticateProfile({.userId = user, .password = L"pw"}, nullptr));
        wchar_t buffer[8] = L"";
        size_t size = std::size(buffer);
        EXPECT_EQ(dam->GetUserNickname(buffer, &size), kVkaSuccess);
        return Narrow(buffer);
    };

    EXPECT_EQ(nicknameOf(L"ann"), "Sam");
    service.On(kProduct, Answer(kProduct));
    EXPECT_EQ(nicknameOf(L"ann"), "Sam");
    EXPECT_EQ(nicknameOf(L"bob"), "");
}

TEST_F(Session, KeepsWhatAnAnswerDoesNotMention)
{
    CVKADAMWebServices services;
    services.SetRegistryPath(cores.Main().RegPathName());
    CDamAuthenticationInfo session;
    const auto open = [&](const HttpReply& reply) {
        service.On(kProduct, reply);
        return services.DAMAuthenticateProduct(L"PNT", L"1001", session, L"20");
    };

    ASSERT_EQ(open(Answer(kProduct, service.Session("key", 60'000) + R"(
        <entitlements maingroup="M">
          <entitlement group="M" state="Active">
            <feature enabledWhenState="ACTIVE">a</feature><feature enabledWhenState="expired">x</feature>
            <feature enabledWhenState="active">b</feature>
          </entitlement>
          <entitlement group="G"><feature>d</feature></entitlement>
          <entitlement group="M"><feature>b</feature><feature>c</feature></entitlement>
          <entitlement group="G"/>
        </entitlements>)")),
              kVkaSuccess);
    session.AddRootPath(L"M", L"p1");
    session.AddRootPath(L"M", L"p2");
    EXPECT_EQ(open(Refusal(kProduct, 3001)), kVkaRefused);
    EXPECT_EQ(session.BuildEntitlementJSON(),
              LR"({"maingroup":[{"name":"M","features":"a,b,c","rootPaths":"p1,p2"}],"groups":[)"
              LR"({"name":"G","features":"d","rootPaths":""},{"name":"G","features":"","rootPaths":""}]})");

    ASSERT_EQ(open(Answer(kProduct)), kVkaSuccess);
    EXPECT_EQ(session.GetSessionKey(), L"key");
    EXPECT_EQ(session.GetTTL(), 60'000);
    EXPECT_EQ(session.GetMainGroup(), L"M");
    EXPECT_TRUE(session.GetEntitlements().empty());
    EXPECT_EQ(session.GetURL(L"default"), server.Url(kSoapPath).c_str());
    EXPECT_EQ(session.GetURL(L"getCategoryXML"), CString(Addresses::kContentService) + L"services/IPService");
}

TEST(Entitlements, NamesStayNames)
{
    CDamAuthenticationInfo session;
    session.SetMainGroup(L"a\"b");
    session.AddEntitlement({L"a\"b", {L"c\\d"}});
    session.AddRootPath(L"a\"b", L"e\nf");
    EXPECT_EQ(session.BuildEntitlementJSON(),
              LR"({"maingroup":[{"name":"a\"b","features":"c\\d","rootPaths":"e\u000af"}],"groups":[]})");
}

TEST_F(Session, ItsKeyReplacesTheOneInAnAddress)
{
    const std::pair<const wchar_t*, std::wstring> cases[] = {
        {L"http://h/a.png", L"http://h/a.png?sessionKey=s3cr3t"},
        {L"http://h/a.png?v=1", L"http://h/a.png?v=1?sessionKey=s3cr3t"},
        {L"http://h/a.png?SESSIONKEY=old&v=1", L"http://h/a.png?sessionKey=s3cr3t"},
        {L"?sessionKey=old", L"?sessionKey=old?sessionKey=s3cr3t"},
    };
    for (const auto& [url, keyed] : cases)
    {
        wchar_t buffer[64] = L"";
        size_t size = 0;
        EXPECT_EQ(dam->AddSessionKeyToURL(url, nullptr, &size), kVkaBufferTooSmall);
        EXPECT_EQ(dam->AddSessionKeyToURL(url, buffer, &size), kVkaBufferTooSmall);
        EXPECT_EQ(dam->AddSessionKeyToURL(url, buffer, &++size), kVkaSuccess);
        EXPECT_EQ(buffer, keyed);
        EXPECT_EQ(size, keyed.size());
    }
}
