#include "tests/support/EngineLog.h"
#include "tests/support/fixtures/Cores.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Offline.h"
#include "tests/support/Printers.h"

namespace
{
constexpr wchar_t kIdentity[] = L"<ProfileID>|<UserID>|<companyname>";
constexpr wchar_t kTerms[] = L"<tosacceptedVersion>|<toscurrentVersion>|<TOSDaysRemaining>";
constexpr Credentials kAnn{.userId = L"ann", .password = L"open sesame"};

test::HttpReply Soap(const std::string& body)
{
    return {.body = "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body>" + body +
                    "</s:Body></s:Envelope>"};
}

test::HttpReply Accepted(const std::string& profile, int currentTerms = 5, const std::string& score = "12")
{
    return Soap("<authenticateResponse status='true' profileId='" + profile + "' userId='ann' hash='hash-of-" +
                profile + "' companyname='Acme' usernickname='Annie' userscore='" + score + "'>" +
                "<termsOfService acceptedVersion='4' currentVersion='" + std::to_string(currentTerms) +
                "' daysRemaining='30'/><emailActivation status='pending'/></authenticateResponse>");
}

test::HttpReply Refused(const std::string& code)
{
    return Soap("<authenticateResponse status='false'><regularMessage code='" + code +
                "' description='No.'/></authenticateResponse>");
}

bool Holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The main product's account service is at "/main"; that of a secondary one is at its key.
struct CoreAccount : testing::Test
{
    CoreAccount() { test::Product().SetMachineValue(L"WebServiceURL", server.Url("/main")); }

    void Add(const std::string& key)
    {
        const test::Product product{.name = test::Widen(key), .license = test::Widen("L" + key)};
        cores.Add(product.name.c_str(), product);
        product.SetMachineValue(L"WebServiceURL", server.Url("/" + key));
    }

    int SignIn() { return cores.Facade().SignInUser(kAnn.userId, kAnn.password, &code); }

    // The calls alone, without the tests of the connection.
    std::vector<std::string> Calls(std::string_view path) const
    {
        std::vector<std::string> bodies;
        for (const test::HttpRequest& request : server.Requests(path))
        {
            if (request.method == "POST")
                bodies.push_back(request.body);
        }
        return bodies;
    }

    test::HttpServer server;
    test::Cores cores;
    int code = -1;
};
} // namespace

TEST_F(CoreAccount, TheMainCoreAnswersForItsOwnSignIn)
{
    server.On("/main", Accepted("p1"));
    EXPECT_EQ(cores.Expand(kTerms), L"||");
    EXPECT_EQ(SignIn(), kVkaSuccess);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Holds(Calls("/main").at(0), R"(userId="ann" password="open sesame" langCode="en")"));
    EXPECT_EQ(cores.Expand(kIdentity), L"p1|ann|Acme");

    // The zeros of a core that nobody has signed in to do not hide it.
    Add("a");
    EXPECT_EQ(cores.Expand(kTerms), L"4|5|30");
    EXPECT_EQ(cores.Expand(kIdentity, L"a"), L"||");
    EXPECT_FALSE(Holds(test::EngineLog(), "open sesame") || Holds(test::EngineLog(), "hash-of"));
}

TEST_F(CoreAccount, ALaterSignInKeepsTheIdentityAndARefusalKeepsAll)
{
    server.On("/main", Accepted("p1"));
    ASSERT_EQ(SignIn(), kVkaSuccess);
    server.On("/main", Accepted("p2", 6));
    ASSERT_EQ(SignIn(), kVkaSuccess);

    server.On("/main", Refused("1005"));
    EXPECT_EQ(SignIn(), kVkaRefused);
    EXPECT_EQ(code, 1005);
    EXPECT_TRUE(Holds(test::EngineLog(), "Error SigninUser - Error code: 1005 Description: No."));

    test::Product().SetMachineValue(L"WebServiceURL", test::RefusingUrl());
    EXPECT_EQ(SignIn(), kVkaFailure);
    const test::Offline offline;
    EXPECT_EQ(SignIn(), kVkaOffline);
    EXPECT_EQ(code, 1000);
    EXPECT_EQ(cores.Expand(kIdentity), L"p1|ann|Acme");
    EXPECT_EQ(cores.Expand(kTerms), L"4|6|30");
}

TEST_F(CoreAccount, ASignInTriesTheCoresInTurnUntilOneSucceeds)
{
    for (const char* key : {"c", "b", "a"})
        Add(key);
    server.On("*", Refused("1005"));
    server.On("/c", Refused("1009"));
    EXPECT_EQ(SignIn(), kVkaRefused);
    EXPECT_EQ(code, 1009);

    server.On("/b", Accepted("pb"));
    EXPECT_EQ(SignIn(), kVkaSuccess);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Calls("/a").size(), 2U);
    EXPECT_EQ(Calls("/c").size(), 1U);
    EXPECT_EQ(cores.Expand(L"<ProfileID>", L"a"), L"");
    EXPECT_EQ(cores.Expand(L"<ProfileID>", L"b"), L"pb");
    EXPECT_EQ(cores.Expand(L"<ProfileID>"), L"pb");
}

// "a" comes first, but nobody signed in to it: the main core shows all of "b"'s account and nothing of "a"'s.
TEST_F(CoreAccount, TheMainCoreShowsOneAccountOnly)
{
    for (const char* key : {"b", "a"})
        Add(key);
    server.On("*", Refused("1005"));
    server.On("/b", Accepted("pb", 7));
    ASSERT_EQ(SignIn(), kVkaSuccess);

    const struct
    {
        const wchar_t* token;
        const wchar_t* value;
    } cases[] = {
        {L"<ProfileID>", L"pb"},         {L"<UserID>", L"ann"},          {L"<companyname>", L"Acme"},
        {L"<usernickname>", L""},        {L"<userscore>", L"0"},         {L"<EmailStatus>", L"0"},
        {L"<tosacceptedVersion>", L"4"}, {L"<toscurrentVersion>", L"7"}, {L"<TOSDaysRemaining>", L"30"},
        {L"<tosaccepted>", L"1"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(cores.Expand(c.token, L"b"), c.value) << c.token;
        EXPECT_EQ(cores.Expand(c.token), c.value) << c.token;
    }

    // A secondary account goes before the main core's own.
    server.On("/main", Accepted("pm", 9));
    ASSERT_EQ(cores.Main().SignInUser(kAnn.userId, kAnn.password, &code), kVkaSuccess);
    EXPECT_EQ(cores.Expand(kIdentity + std::wstring(L"|") + kTerms), L"pb|ann|Acme|4|7|30");
}

TEST_F(CoreAccount, AScoreIsASigned64BitNumber)
{
    Add("a");
    for (const char* score : {"5000000000", "-5000000000", "9223372036854775807", "-9223372036854775808"})
    {
        server.On("*", Accepted("p1", 5, score));
        ASSERT_TRUE(cores.Map().AuthenticateProfile(kAnn, &code)) << score;
        for (const wchar_t* key : {L"", L"a"})
            EXPECT_EQ(cores.Expand(L"<userscore>", key), test::Widen(score)) << score;
    }
}

TEST_F(CoreAccount, AuthenticationNeedsEveryCoreAndStopsAtTheFirstRefusal)
{
    Add("a");
    Add("b");
    server.On("*", Accepted("p1"));
    server.On("/a", Refused("1002"));
    EXPECT_FALSE(cores.Map().AuthenticateProfile(kAnn, &code));
    EXPECT_EQ(code, 1002);
    EXPECT_TRUE(Holds(Calls("/main").at(0), R"(<authenticateUserRequest userId="ann" password="open sesame")"));
    EXPECT_TRUE(Holds(Calls("/main").at(0), R"(productVersion="20.1.0.300")"));
    EXPECT_TRUE(Calls("/b").empty());

    server.On("/a", Accepted("p1"));
    EXPECT_TRUE(cores.Map().AuthenticateProfile(kAnn, &code));
    EXPECT_EQ(code, 0);
    for (const wchar_t* key : {L"", L"a", L"b"})
        EXPECT_EQ(cores.Expand(L"<ProfileID>|<usernickname>|<userscore>|<EmailStatus>", key), L"p1|Annie|12|2") << key;
}

TEST_F(CoreAccount, WithoutAUserIdTheKeptHashAuthenticates)
{
    Add("a");
    server.On("*", Accepted("p1"));
    ASSERT_EQ(SignIn(), kVkaSuccess);

    EXPECT_TRUE(cores.Map().AuthenticateProfile({.profileId = L"p1"}, &code));
    for (const char* path : {"/main", "/a"})
        EXPECT_TRUE(Holds(Calls(path).at(Calls(path).size() - 1), R"(profileId="p1" hash="hash-of-p1")")) << path;
    EXPECT_EQ(cores.Expand(kIdentity, L"a"), L"p1|ann|Acme");
}

TEST_F(CoreAccount, TermsAreMarkedOnlyWhenTheServiceTookThem)
{
    server.On("*", Accepted("p1"));
    EXPECT_EQ(cores.Map().ReportTermsAccepted(), kVkaNoAccount);
    Add("a");
    ASSERT_TRUE(cores.Map().AuthenticateProfile(kAnn, nullptr));

    server.On("/a", Soap("<s:Fault><faultstring>Later.</faultstring></s:Fault>"));
    EXPECT_EQ(cores.Map().ReportTermsAccepted(), kVkaFailure);
    EXPECT_EQ(cores.Expand(kTerms), L"4|5|30");

    server.On("/a", Soap("<acceptedTOSResponse/>"));
    EXPECT_EQ(cores.Map().ReportTermsAccepted(), kVkaSuccess);
    EXPECT_TRUE(Holds(Calls("/a").at(2), R"(<acceptedTOSRequest profileId="p1" version="5")"));
    EXPECT_EQ(Calls("/main").size(), 1U);
    EXPECT_EQ(cores.Expand(kTerms), L"5|5|30");

    EXPECT_EQ(cores.Map().RejectTermsOfService(), kVkaSuccess);
    EXPECT_EQ(cores.Expand(kTerms), L"0|5|30");
    EXPECT_EQ(Calls("/a").size(), 3U);
}

TEST_F(CoreAccount, OnlySecondaryCoresCreateAccounts)
{
    const NewAccount account{L"ann", L"open sesame", L"Annie", L"CA", L"fr", 3};
    server.On("*", Soap("<response status='true'/>"));
    EXPECT_EQ(cores.Map().CreateAccount(account), kVkaFailure);

    Add("a");
    EXPECT_EQ(cores.Map().CreateAccount(account), kVkaSuccess);
    EXPECT_TRUE(Holds(Calls("/a").at(0), R"(nickname="Annie" countryCode="CA" langCode="fr" flags="3")"));

    Add("b");
    server.On("/a", Soap("<response status='false'><regularMessage code='1012'/></response>"));
    EXPECT_EQ(cores.Map().CreateAccount(account), kVkaEmailAlreadyRegistered);
    EXPECT_TRUE(Calls("/main").empty() && Calls("/b").empty());
}
