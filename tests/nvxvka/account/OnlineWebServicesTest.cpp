#include "nvxvka/account/VKAOnlineWebServices.h"

#include "Addresses.h"
#include "nvxvka/base/Logger.h"
#include "platform/Handle.h"
#include "platform/ResourceString.h"
#include "tests/support/EngineLog.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Offline.h"
#include "tests/support/Printers.h"
#include "tests/support/TemporaryFolder.h"

#include <cstring>
#include <filesystem>

namespace
{
using Confirmation = CVKAAccountInfo::EmailConfirmation;

constexpr wchar_t kKey[] = L"Software\\Nuvix\\Product";
constexpr wchar_t kUnexpected[] = L"999 Error: An unexpected error occurred on the server.";
constexpr char kFault[] = "<soapenv:Fault><faultstring>Out of order</faultstring></soapenv:Fault>";
constexpr char kAccepted[] =
    R"(<authenticateResponse status="true" profileId="42" userId="served" hash="h4sh" companyname="Firm")"
    R"( usernickname="Nick" userscore="7"><regularMessage code="12" description="Welcome"/>)"
    R"(<termsOfService acceptedVersion="1" currentVersion="2" url="http://terms/" daysRemaining="30")"
    R"( status="notapplicable"/><emailActivation status="pending"/></authenticateResponse>)";

class Account : public testing::Test
{
protected:
    Account()
    {
        m_services.SetRegistryPath(kKey);
        UseUrl(m_server.Url("/service"));
    }

    // Whatever a test does, only the log and the dumps stay behind.
    void TearDown() override
    {
        for (const auto& file : std::filesystem::directory_iterator(test::Path(L"Temp")))
            EXPECT_NE(file.path().extension(), L".tmp") << file.path();
    }

    static void UseUrl(const std::wstring& url) { test::SetString(HKEY_CURRENT_USER, kKey, L"WebServiceURL", url); }

    void Answer(const std::string& content, int status = 200)
    {
        const std::string envelope = R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/">)"
                                     R"(<soapenv:Body><result xmlns="urn:service">)" +
                                     content + "</result></soapenv:Body></soapenv:Envelope>";
        m_server.On("/service", {.status = status, .body = envelope, .gzip = true});
    }

    // What the last request had in its SOAP body.
    std::string Sent() const
    {
        const std::string envelope = m_server.Requests().back().body;
        const size_t begin = envelope.find("<soap:Body>") + std::strlen("<soap:Body>");
        return envelope.substr(begin, envelope.find("</soap:Body>") - begin);
    }

    bool AuthenticateUser(const wchar_t* user = L"me", const wchar_t* password = L"pw")
    {
        return m_services.AuthenticateUser(user, password, L"en", L"1.0", m_account);
    }
    bool AuthenticateProfile() { return m_services.AuthenticateProfile(L"42", L"h4sh", L"en", m_account); }
    int SignIn(const wchar_t* user = L"me", const wchar_t* password = L"pw")
    {
        return m_services.SignInUser(user, password, L"en", m_account);
    }
    int Create(const wchar_t* user = L"me", const wchar_t* password = L"pw")
    {
        return m_services.CreateAccount(user, password, L"Nick", L"CA", L"en", -3);
    }
    bool AcceptTerms() { return m_services.AcceptedTOS(L"42", 2); }

    CString Result() const { return m_account.GetResultCode() + L' ' + m_account.GetResultDescription(); }

    test::HttpServer m_server;
    CVKAOnlineWebServices m_services;
    CVKAAccountInfo m_account;
};

TEST_F(Account, EachOperationSendsItsElement)
{
    const std::string account = test::Narrow(Addresses::AccountNamespaceURI);
    const std::string store = test::Narrow(Addresses::StoreNamespaceURI);

    AuthenticateUser();
    EXPECT_EQ(Sent(), "<authenticateUser xmlns=\"" + account +
                          R"("><authenticateUserRequest userId="me" password="pw" langCode="en")"
                          R"( productVersion="1.0" xmlns=""/></authenticateUser>)");
    AuthenticateProfile();
    EXPECT_EQ(Sent(), "<authenticateProfile xmlns=\"" + account +
                          R"("><authenticateProfileRequest profileId="42" hash="h4sh" langCode="en" xmlns=""/>)"
                          R"(</authenticateProfile>)");
    Create();
    EXPECT_EQ(Sent(), "<createAccount xmlns=\"" + store +
                          R"("><createAccountRequest userId="me" password="pw" nickname="Nick" countryCode="CA")"
                          R"( langCode="en" flags="-3" xmlns=""/></createAccount>)");
    SignIn();
    EXPECT_EQ(Sent(), R"(<signInUser><signInUserRequest userId="me" password="pw" langCode="en"/></signInUser>)");
    AcceptTerms();
    EXPECT_EQ(Sent(), "<ns1:acceptedTOS xmlns:ns1=\"" + store +
                          R"("><acceptedTOSRequest profileId="42" version="2"/></ns1:acceptedTOS>)");
    EXPECT_EQ(m_server.Requests("/service").size(), 5u);
}

TEST_F(Account, EveryValueIsEscaped)
{
    m_services.SignInUser(L"a\" admin=\"1", L"<&'\u00E9\U0001F600%s>", nullptr, m_account);
    EXPECT_EQ(Sent(), R"(<signInUser><signInUserRequest userId="a&quot; admin=&quot;1")"
                      R"( password="&lt;&amp;&apos;&#x00E9;&#x01F600;%s&gt;" langCode=""/></signInUser>)");
}

TEST_F(Account, MissingInputSendsNothing)
{
    EXPECT_FALSE(AuthenticateUser(L"me", L""));
    EXPECT_EQ(Result(), L"1005 Error: Invalid credentials.");
    m_account.Reset();
    EXPECT_EQ(SignIn(nullptr, L"pw"), kVkaRefused);
    EXPECT_EQ(m_account.GetResultNumber(), 1005);
    EXPECT_FALSE(m_services.AcceptedTOS(L"", 2));
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(Account, AnAcceptanceFillsTheRecord)
{
    Answer(kAccepted);
    ASSERT_TRUE(AuthenticateUser());
    EXPECT_TRUE(m_account.authenticated);
    EXPECT_EQ(m_account.profileId, L"42");
    EXPECT_EQ(m_account.userId, L"me");
    EXPECT_EQ(m_account.hash, L"h4sh");
    EXPECT_EQ(m_account.companyName, L"Firm");
    EXPECT_EQ(m_account.nickname, L"Nick");
    EXPECT_EQ(m_account.score, 7);
    EXPECT_EQ(m_account.terms.acceptedVersion, 1);
    EXPECT_EQ(m_account.terms.currentVersion, 2);
    EXPECT_EQ(m_account.terms.url, L"http://terms/");
    EXPECT_EQ(m_account.terms.daysRemaining, 30);
    EXPECT_TRUE(m_account.terms.notApplicable);
    EXPECT_EQ(Result(), L"12 Welcome");

    // A sparse answer clears the terms and the result, and keeps the rest.
    Answer(R"(<authenticateResponse status="true" profileId="43" userId="served" hash="" userscore=""/>)");
    ASSERT_TRUE(AuthenticateProfile());
    EXPECT_EQ(m_account.profileId, L"43");
    EXPECT_EQ(m_account.userId, L"served");
    EXPECT_EQ(m_account.hash, L"h4sh");
    EXPECT_EQ(m_account.score, 7);
    EXPECT_EQ(m_account.emailConfirmation, Confirmation::Pending);
    EXPECT_EQ(m_account.terms.currentVersion, 0);
    EXPECT_FALSE(m_account.terms.notApplicable);
    EXPECT_EQ(Result(), L"0 ");
}

TEST_F(Account, OnlyTheExactActivationWordsCount)
{
    const std::pair<std::string, Confirmation> cases[] = {
        {"pending", Confirmation::Pending},       {"expired", Confirmation::Expired},
        {"activated", Confirmation::Activated},   {"notapplicable", Confirmation::Activated},
        {"Activated", Confirmation::NotReported},
    };
    for (const auto& [word, confirmation] : cases)
    {
        m_account.Reset();
        Answer(R"(<authenticateResponse status="true"><emailActivation status=")" + word +
               R"("/></authenticateResponse>)");
        EXPECT_TRUE(AuthenticateUser());
        EXPECT_EQ(m_account.emailConfirmation, confirmation) << word;
    }
}

TEST_F(Account, ASignInTakesLessFromTheAnswer)
{
    Answer(kAccepted);
    ASSERT_EQ(SignIn(), kVkaSuccess);
    EXPECT_TRUE(m_account.authenticated);
    EXPECT_EQ(m_account.profileId + m_account.userId + m_account.hash + m_account.companyName, L"42servedh4shFirm");
    EXPECT_EQ(m_account.terms.currentVersion, 2);
    EXPECT_EQ(m_account.nickname, L"");
    EXPECT_EQ(Result(), L" ");

    Answer(kFault, 500);
    EXPECT_EQ(SignIn(), kVkaRefused);
    EXPECT_EQ(m_account.profileId, L"42");
}

TEST_F(Account, ARefusalLeavesOnlyItsReason)
{
    for (const bool signIn : {false, true})
    {
        Answer(kAccepted);
        ASSERT_TRUE(AuthenticateUser());
        Answer(R"(<authenticateResponse status="True" hash="x"><regularMessage code="1021" description="Locked"/>)"
               R"(</authenticateResponse>)");
        EXPECT_TRUE(signIn ? SignIn() == kVkaRefused : !AuthenticateUser());
        EXPECT_FALSE(m_account.authenticated);
        EXPECT_EQ(m_account.hash, L"");
        EXPECT_EQ(Result(), L"1021 Locked");
    }
}

TEST_F(Account, AnAnswerThatCannotBeUnderstoodIsAnUnexpectedError)
{
    NVXVKA::CVKALogger::Init();
    for (const char* content : {kFault, "<other/>", "<unclosed>"})
    {
        m_account.Reset();
        Answer(content, 500);
        EXPECT_FALSE(AuthenticateProfile()) << content;
        EXPECT_EQ(Result(), kUnexpected) << content;
    }
    EXPECT_NE(test::EngineLog().find("Error: Out of order"), std::string::npos);
}

TEST_F(Account, AFailedPostResetsTheRecordOnlyForAuthenticateUser)
{
    m_server.On("/service", {.fault = test::HttpFault::Disconnect});
    m_account.profileId = L"42";
    EXPECT_EQ(Create(), kVkaFailure);
    EXPECT_FALSE(AcceptTerms());
    EXPECT_EQ(SignIn(), kVkaFailure);
    EXPECT_FALSE(AuthenticateProfile());
    EXPECT_EQ(m_account.profileId + Result(), L"42 ");

    EXPECT_FALSE(AuthenticateUser());
    EXPECT_EQ(m_account.profileId + Result(), kUnexpected);
}

TEST_F(Account, EachOperationHasItsOfflineOutcome)
{
    const test::Offline offline;
    UseUrl(test::RefusingUrl());
    m_account.profileId = L"42";
    EXPECT_EQ(Create(), kVkaOffline);
    EXPECT_FALSE(AcceptTerms());
    EXPECT_EQ(SignIn(), kVkaOffline);
    EXPECT_EQ(Result(), L"1000 communication error (offline)");
    EXPECT_FALSE(AuthenticateProfile());
    EXPECT_EQ(Result(), L"1000 Problem connecting to the destination server");
    EXPECT_EQ(m_account.profileId, L"42");

    EXPECT_FALSE(AuthenticateUser());
    EXPECT_EQ(m_account.profileId + Result(), L"1000 communication error (offline)");
}

TEST_F(Account, CreateAccountTurnsTheServicesCodeIntoItsResult)
{
    const auto refusal = [](const std::string& code) {
        return R"(<response status="false"><regularMessage code=")" + code + R"("/></response>)";
    };
    const std::pair<std::string, int> cases[] = {
        {R"(<response status="true"/>)", 0},
        {refusal("1012"), 52},
        {refusal("1005"), 53},
        {refusal("1013"), 54},
        {refusal("1014"), 55},
        {refusal("7"), -1},
        {R"(<response status="false"/>)", -1},
        {kFault, -1},
        {"<unclosed>", -1},
    };
    for (const auto& [content, result] : cases)
    {
        Answer(content);
        EXPECT_EQ(Create(), result) << content;
    }
}

TEST_F(Account, TermsAreAcceptedUnlessTheServiceAnswersWithAFault)
{
    Answer("");
    EXPECT_TRUE(AcceptTerms());
    Answer(kFault, 500);
    EXPECT_FALSE(AcceptTerms());
}

// A sign-in answer, with its hash and session key, goes only to a new file in the user's own temporary folder. Without
// one, the request fails before it is sent, and the log says why; no other place, such as the root of drive C:, takes
// the file.
TEST_F(Account, WithoutANewTemporaryFileNothingIsSent)
{
    NVXVKA::CVKALogger::Init();
    Answer(kAccepted);
    const std::vector<std::wstring> inTheRoot = test::AnswerFilesInDriveRoot();
    for (const auto& c : test::UnusableTemporaryFolders())
    {
        const std::string before = test::EngineLog();
        {
            const test::TemporaryFolderAt temporary(c.folder);
            EXPECT_FALSE(AuthenticateUser());
        }
        EXPECT_EQ(Result(), kUnexpected);
        EXPECT_TRUE(m_server.Requests().empty());
        EXPECT_EQ(test::AnswerFilesInDriveRoot(), inTheRoot);
        const std::string log = test::EngineLog().substr(before.size());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    EXPECT_TRUE(AuthenticateUser());
}

TEST_F(Account, DumpsHideSecretsWhateverTheOtherValuesHold)
{
    test::SetString(HKEY_LOCAL_MACHINE, kKey, L"CommunicationDump", L"Enabled");
    const auto dump = [](const std::wstring& name) { return test::ReadBytes(test::Path(L"Temp\\" + name + L".txt")); };
    Answer(kAccepted);

    for (const wchar_t* user : {L"me", L"password", L"password=", L"x password=y", L"password=\"", L"hash='"})
    {
        constexpr wchar_t kPassword[] = L"\" s3cret' s3cret";
        AuthenticateUser(user, kPassword);
        SignIn(user, kPassword);
        Create(user, kPassword);
        for (const wchar_t* name : {L"RequestAUDump", L"RequestSignInUserDump", L"CreateAccountRequest"})
        {
            EXPECT_NE(dump(name).find("***"), std::string::npos) << test::Narrow(name);
            EXPECT_EQ(dump(name).find("s3cret"), std::string::npos) << dump(name);
        }
    }

    AuthenticateProfile();
    AcceptTerms();
    EXPECT_EQ(dump(L"RequestTOSACCDump"), Sent());
    for (const wchar_t* name : {L"RequestAPDump", L"AuthenticateUDump", L"AuthenticatePDump", L"SignInUserDump",
                                L"CreateAccountResponse", L"ResponseTOSACCDump"})
        EXPECT_NE(dump(name).find(R"( hash="***" )"), std::string::npos) << test::Narrow(name);
    EXPECT_EQ(m_account.hash, L"h4sh");
}

TEST_F(Account, AnEmptyRegistryPathIsIgnored)
{
    m_services.SetRegistryPath(L"");
    EXPECT_STREQ(m_services.GetRegistryPath(), kKey);
}

TEST(AccountService, ItsUrlIsTheUsersOrTheMachinesOrTheBuiltInOne)
{
    EXPECT_EQ(GetWebServiceURL(kKey), Addresses::kAccountService);
    test::SetString(HKEY_LOCAL_MACHINE, kKey, L"WebServiceURL", L"https://machine/");
    EXPECT_EQ(GetWebServiceURL(kKey), L"https://machine/");
    test::SetString(HKEY_CURRENT_USER, kKey, L"WebServiceURL", L"https://user/");
    EXPECT_EQ(GetWebServiceURL(kKey), L"https://user/");
}

TEST(AccountService, ItsErrorCodesHaveTextsInTheResourceDll)
{
    const UniqueModule resources(LoadLibraryW(test::BuiltFile(L"NvxMessagingRes.dll").c_str()));
    ASSERT_TRUE(resources);
    for (const auto& [code, id] : {std::pair{999, 62}, {1007, 95}, {1021, 146}, {2001, 101}, {1008, 47}, {-1, 47}})
    {
        EXPECT_NE(GetServerErrorText(resources.Get(), code), L"") << code;
        EXPECT_EQ(GetServerErrorText(resources.Get(), code), LoadResourceString(resources.Get(), id)) << code;
    }
    EXPECT_EQ(GetServerErrorText(nullptr, 999), L"");
}

TEST(AccountService, ExtractAttributeValueKnowsThreeKindsOfEnd)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<a key=\"x'&y\" key=\"z\"/>", L"x'&y"},
        {L"key='x\"y' z", L"x\"y"},
        {L"?key=x y&z=1", L"x y"},
        {L"key=\"open", L"open"},
        {L"key", L""},
        {L"other=1", L""},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ExtractAttributeValue(text, L"key"), value) << test::Narrow(text);
}
} // namespace
