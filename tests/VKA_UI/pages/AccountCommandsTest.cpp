#include "tests/support/HttpServer.h"
#include "tests/support/Offline.h"
#include "tests/VKA_UI/pages/PageFixture.h"

namespace
{
constexpr int kDone = CVKAPage::kAccountDone;

struct AccountCommands : test::PageFixture
{
    AccountCommands()
    {
        test::Product().SetUserValue(L"WebServiceURL", m_service.Url("/service"));
        Open();
    }

    // Only a secondary core creates accounts and reports on the terms.
    void AddSecondProduct()
    {
        PageFixture::AddSecondProduct().SetUserValue(L"WebServiceURL", m_service.Url("/service"));
    }

    void Accept()
    {
        m_service.On("/service", {.body = R"(<authenticateResponse status="true" profileId="42" userId="me" hash="h">
                                               <termsOfService acceptedVersion="1" currentVersion="2"/>
                                               <response status="true"/></authenticateResponse>)"});
    }

    void Refuse(int code)
    {
        const std::string reason = "<regularMessage code='" + std::to_string(code) + "'/>";
        m_service.On("/service", {.body = "<authenticateResponse status='false'>" + reason +
                                          "<response status='false'>" + reason + "</response></authenticateResponse>"});
    }

    bool Sent(const std::string& text) const
    {
        return m_service.Requests("/service").back().body.find(text) != std::string::npos;
    }

    test::HttpServer m_service;
};

TEST_F(AccountCommands, AuthenticateRemembersTheProfileAndCloses)
{
    Accept();
    Expect({
        {L"validate?param=/userinfo[@*='42']", {-1}},
        {L"authenticate?username=me&password='s3cret & more'", {0, kDone}},
        {L"validate?param=/userinfo[@*='42']", {0}},
    });
    EXPECT_TRUE(Sent(R"(userId="me" password="s3cret &amp; more")"));
    EXPECT_EQ(ServerData(L"lupid"), L"42");

    Expect({{L"authenticate?profileid=43&closewindow=no", {0}}});
    EXPECT_TRUE(Sent(R"(profileId="43")"));
}

TEST_F(AccountCommands, SignInClosesOnlyWhenAsked)
{
    Accept();
    Expect({
        {L"signinuser?username=me&password=pw", {0}},
        {L"validate?param=/userinfo[@*='42']", {0}},
        {L"signinuser?username=me&password=pw&closewindow=yes", {0, kDone}},
    });
}

TEST_F(AccountCommands, ARefusalGoesToThePagesFunctionOrIntoABox)
{
    const std::wstring text = Text(IDS_SIGN_IN_REFUSED);
    Refuse(1005);
    for (const std::wstring name : {L"authenticate", L"signinuser"})
    {
        const std::wstring command = name + L"?username=me&password=pw&closewindow=yes&onerror=";
        Expect({{command + L"note", {.script = L"note(1005|" + text + L")"}}, {command, {.host = Box(text, MB_OK)}}});
    }
    for (const int abandoned : {1999, 2001})
    {
        Refuse(abandoned);
        Expect({{L"authenticate?username=me&password=pw&onerror=note", {6}}});
    }
    EXPECT_EQ(ServerData(L"lupid"), std::nullopt);
}

TEST_F(AccountCommands, CreateAccountLeavesTheServicesResult)
{
    AddSecondProduct();
    const std::wstring create = L"createAccount?username=u&password=p&nickname=n&langcode=fr&countrycode=CA&flags=3";
    Accept();
    Expect({{create, {0}}});
    EXPECT_TRUE(Sent(R"(userId="u" password="p" nickname="n" countryCode="CA" langCode="fr" flags="3")"));

    const struct
    {
        int code;
        int result;
        UINT text;
    } refusals[] = {{1012, 52, 139}, {1005, 53, 140}, {1013, 54, 141}, {1014, 55, 142}, {7, -1, 47}};
    for (const auto& c : refusals)
    {
        Refuse(c.code);
        Expect({{create + L"&onerror=note", {c.result, {}, L"note(" + Text(c.text) + L")"}}});
    }

    const test::Offline offline;
    test::Product::Second().SetUserValue(L"WebServiceURL", test::RefusingUrl());
    Expect({{create, {.result = 21, .host = Box(Text(IDS_NO_CONNECTION), MB_OK)}}});
    EXPECT_TRUE(Logged("VKAError:21:"));
}

TEST_F(AccountCommands, TheAnswerToTheTermsReachesTheAccount)
{
    AddSecondProduct();
    Accept();
    const std::wstring version = L"replacetoken?callback=note&licenseid=trace&string=<TOSAcceptedVersion>";
    Expect({
        {L"authenticate?username=me&password=pw", {0, kDone}},
        {L"tosaccepted", {-1}},
        {version, {.script = L"note(2)"}},
        {L"tosrejected", {-1}},
        {version, {.script = L"note(0)"}},
    });
    EXPECT_TRUE(Sent("acceptedTOS"));
}

TEST_F(AccountCommands, NoLogLineShowsAPassword)
{
    Refuse(1005);
    for (const wchar_t* command : {L"authenticate?username=me&password=s3cret", L"signinuser?Password='a&s3cret'",
                                   L"createAccount?password=%22a%26s3cret%22", L"ZIR?a=1&password=s3cret"})
        Give(command);
    EXPECT_TRUE(Logged("Params: a=1&password=***"));
    EXPECT_FALSE(Logged("s3cret"));
}
} // namespace
