#include "tests/support/HttpServer.h"
#include "tests/support/Recorder.h"
#include "tests/VKA_UI/pages/PageFixture.h"

namespace
{
// As a command's parameter holds it, whole: the command's address is unescaped once, and then each parameter.
std::wstring Escaped(const std::wstring& value)
{
    std::wstring escaped;
    for (const wchar_t character : value)
        escaped += character == L'%' ? L"%2525" : character == L'&' ? L"%2526" : std::wstring(1, character);
    return escaped;
}

constexpr wchar_t kMail[] = L"mailto:me@example.test?subject=Hi&body=Text&cc=a@example.test&bcc=b@example.test";

constexpr char kJob[] = R"(<div><zir_params id="fix" title="Fix"><downloads></downloads></zir_params></div>)";

// The recorder is a program, the one that opens ".art" files, and the system's browser and mail client.
struct ProgramCommands : test::PageFixture
{
    ProgramCommands() : PageFixture({test::Message("7").Detail(test::NotingPage(kJob))})
    {
        test::recorder::InstallAs(m_tool);
        test::SetString(HKEY_CURRENT_USER, L"Classes\\.art", L"", L"Artwork");
        for (const std::wstring type : {L"Artwork", L"http", L"https", L"mailto"})
        {
            test::SetString(HKEY_CURRENT_USER, L"Classes\\" + type, L"URL Protocol", L"");
            test::SetString(HKEY_CURRENT_USER, L"Classes\\" + type + L"\\shell\\open\\command", L"",
                            L"\"" + m_tool + L"\" \"%1\"");
        }
        m_web.On("*", {.body = test::NotingPage(kJob)});
    }
    ~ProgramCommands() override { RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr); }

    static void UseOwnFileTypes()
    {
        UniqueKey classes;
        ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Classes", classes.Put()), ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes.Get()), ERROR_SUCCESS);
    }

    // That the next start, and no other since the last look, had this in its command line.
    void ExpectStarted(const std::wstring& text)
    {
        const auto lines = test::recorder::Await(++m_starts);
        EXPECT_EQ(lines.size(), m_starts);
        EXPECT_NE(lines.back().find(text), std::wstring::npos) << lines.back();
    }

    void ExpectAllRefused(const test::Page& from)
    {
        const std::wstring refused[] = {
            L"openprogram?programname=" + m_tool,
            L"openprogram?extension=art",
            L"ZIR",
            L"FullBrowse?url=" + m_tool,
            L"FullBrowse?url=file:///" + m_tool,
            L"FullBrowse?url=<LangPath>http://",
            L"FullBrowse?url=httpx://a",
            L"Browse?url=file:///" + m_tool,
            L"Browse?url=" + m_tool,
        };
        for (const std::wstring& command : refused)
            EXPECT_EQ(Give(command, from), test::Outcome{-1}) << command;

        size_t refusals = 0;
        const std::string log = test::EngineLog();
        for (size_t at = 0; (at = log.find("refused, it did not come from a local page", at)) != log.npos; ++at)
            ++refusals;
        EXPECT_EQ(refusals, std::size(refused));
    }

    const std::wstring m_tool = test::Path(L"My Tools\\tool.exe");
    size_t m_starts = 0;
    test::HttpServer m_web;
};

TEST_F(ProgramCommands, ALocalPageStartsPrograms)
{
    Open();
    UseOwnFileTypes();
    const struct
    {
        std::wstring command;
        int result;
        const wchar_t* started;
    } cases[] = {
        {L"openprogram?programname=" + m_tool + L"&extension=none&param=-a%20b", 0, L"-a b"},
        {L"openprogram?extension=art&param=picture", -1, L"picture"},
        {L"FullBrowse?url=" + m_tool, -1, L"tool.exe"},
        {L"FullBrowse?url=http://example.test/<License>", -1, L"http://example.test/PNT"},
        {L"FullBrowse?url=" + Escaped(kMail + std::wstring(L"&attach=C:\\a.txt")), -1, L"&attach=C:\\a.txt\""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Give(c.command), test::Outcome{c.result}) << c.command;
        ExpectStarted(c.started);
    }
}

TEST_F(ProgramCommands, ZirStartsTheJobOfThePageThatAsks)
{
    const std::wstring detail = WritePage(kJob, L"Some Folder\\Detail.htm");
    Open(WritePage("<iframe src='Some%20Folder/Detail.htm'></iframe>"));

    Give(L"ZIR");
    EXPECT_TRUE(Logged("/page.htm ErrorMessage is The file holds no job."));

    EXPECT_EQ(Give(L"ZIR", test::WaitForPage(L"Detail.htm")), test::Outcome{-1});
    ExpectStarted(L"\\fix\\zir_params.xml");

    // A page that is no longer there cannot be judged, so the file is only locked.
    const UniqueHandle locked(CreateFileW(detail.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(locked);
    Give(L"ZIR", test::WaitForPage(L"Detail.htm"));
    EXPECT_TRUE(Logged("Cause is 1 OsError is 32 "));
}

TEST_F(ProgramCommands, AWebPageOpensOnlyWebAndMailAddresses)
{
    Open(m_web.Url("/page.htm"));
    UseOwnFileTypes();
    ExpectAllRefused(*m_page);
    for (const std::wstring url : {L"http://example.test/a", L"HTTPS://example.test/b", L"mailto:me@example.test"})
    {
        Give(L"FullBrowse?url=" + url);
        ExpectStarted(url);
    }

    m_engine.Sink().handlesCommands = true;
    EXPECT_EQ(Give(L"openprogram?programname=" + m_tool).result, 0);
}

// A mail program that honours "attach" would send a file of the page's choosing.
TEST_F(ProgramCommands, AWebPageMailsTheAddressAndTheTextAlone)
{
    Open(m_web.Url("/page.htm"));
    UseOwnFileTypes();
    const struct
    {
        std::wstring url;
        std::wstring started;
    } cases[] = {
        {kMail + std::wstring(L"&attach=C:\\a.txt"), kMail},
        {L"mailto:me@example.test?Attach=a&%61ttach=b&SUBJECT=Hi&to=c@example.test&attachment=d",
         L"mailto:me@example.test?SUBJECT=Hi"},
        {L"mailto:me@example.test?attach=a", L"mailto:me@example.test"},
        {kMail, kMail},
    };
    for (const auto& c : cases)
    {
        Give(L"FullBrowse?url=" + Escaped(c.url));
        ExpectStarted(L"\"" + c.started + L"\"");
    }
    EXPECT_TRUE(Logged("FullBrowse from a page that is not local keeps the recipient, subject, body, cc and bcc alone "
                       "of mailto:me@example.test?attach=a"));
}

// The browser and the mail client get the address as "%1" in their command lines.
TEST_F(ProgramCommands, AnAddressForTheBrowserMustBeOneWhole)
{
    Open();
    UseOwnFileTypes();
    const std::wstring refused[] = {L"http://example.test/%2522%2520--flag", L"https://example.test/a%2520b",
                                    L"mailto:me@example.test?body=a%250Ab", L"http://example.test/%2509"};
    for (const std::wstring& url : refused)
        Give(L"FullBrowse?url=" + url);
    const std::string log = test::EngineLog();
    size_t refusals = 0;
    for (size_t at = 0; (at = log.find("FullBrowse refused, the address is not one whole: ", at)) != log.npos; ++at)
        ++refusals;
    EXPECT_EQ(refusals, std::size(refused));
    EXPECT_NE(log.find("the address is not one whole: http://example.test/\" --flag"), log.npos);

    Give(L"FullBrowse?url=http://example.test/plain");
    ExpectStarted(L"\"http://example.test/plain\"");
}

// Script that ran in the local page could send the web page away, and then give any command as a local one.
TEST_F(ProgramCommands, AWebPageCannotHaveItsOwnScriptRunInTheLocalPage)
{
    Open(WritePage("<iframe src='" + test::Narrow(m_web.Url("/inner.htm")) + "'></iframe>"));
    Expect({
        {L"CallScriptFunc?funcname=note&param=1", {.script = L"note(1)"}},
        {L"CallScriptFunc?funcname=eval&param=note(2)", {}},
        {L"replacetoken?callback=EVAL&string=note(3)", {}},
    });
}

TEST_F(ProgramCommands, AWebPageCannotBorrowTheLocalPageAroundIt)
{
    Open(WritePage(kJob + ("<iframe src='" + test::Narrow(m_web.Url("/inner.htm")) + "'></iframe>")));
    ExpectAllRefused(*m_page);
}

TEST_F(ProgramCommands, TheHostRunsAMessagesCommandWithoutAWindow)
{
    EXPECT_FALSE(m_engine->CreateMessageCommandHandler(L"7", L"http://example.test/", nullptr));
    EXPECT_FALSE(m_engine->CreateMessageCommandHandler(nullptr, nullptr, nullptr));
    EXPECT_TRUE(m_engine->CreateMessageCommandHandler(L"7", L"vkacmd://NoSuchCommand", nullptr));

    EXPECT_TRUE(m_engine->CreateMessageCommandHandler(L"7", L"vkacmd://ZIR", nullptr));
    ExpectStarted(L"\\fix\\zir_params.xml");
    EXPECT_TRUE(m_engine->CreateMessageCommandHandler(L"7", (L"vkacmd://FullBrowse?url=" + m_tool).c_str(), nullptr));
    ExpectStarted(L"tool.exe");

    // The host knows of its own command, and counts the click itself.
    EXPECT_EQ(m_engine.Sink().Calls(), test::Lines{});
    EXPECT_FALSE(m_engine->GetActivityTotal(L"7", L"", L"Click"));

    EXPECT_TRUE(m_engine->CreateMessageCommandHandler(L"", L"vkacmd://Cancel", GetDesktopWindow()));
    EXPECT_EQ(m_engine.Sink().LastWindow(), GetDesktopWindow());
}
} // namespace
