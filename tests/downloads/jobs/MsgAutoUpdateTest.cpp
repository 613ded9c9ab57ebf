#include "downloads/jobs/MsgAutoUpdate.h"

#include "downloads/jobs/ZirJobParams.h"
#include "tests/support/fixtures/Cores.h"
#include "tests/support/Printers.h"
#include "tests/support/Recorder.h"

namespace
{
constexpr wchar_t kManagerKey[] = L"SOFTWARE\\nuvix\\ZIR\\2.0";

constexpr char kJob[] = R"(<zir_params title="Café fix" download_url="http://h/get?a=1&b=2">
  <downloads resumption_trigger="now"><download url="http://h/files/setup.exe" size="1024"/></downloads>
  <runcommands initial_trigger="app_exit" silent="1" run_option="wait">
    <runcommand name="setup.exe" param="/q"/>
  </runcommands>
</zir_params>)";

struct AutoUpdate : testing::Test
{
    AutoUpdate()
    {
        test::WriteBytes(workflow + L"\\WorkflowMessages.xml",
                         "<wm:workflowmessages xmlns:wm='urn:nuvix:workflow-messages'><downloads>"
                         "<download name='downloaddlg' localpath='ui/download.htm'/>"
                         "<download name='installdlg' localpath='ui/install.htm'/></downloads></wm:workflowmessages>");
        update.SetCore(&cores.Main());
        update.SetZIRRegistryKey(kManagerKey);
        update.SetMessageFolder(messages.c_str());
    }

    void WriteDetail(const std::wstring& file, const std::string& job) const
    {
        test::WriteBytes(messages + L"\\" + file, "<html><body><xml>" + job + "</xml><p>More &amp; more</body></html>");
    }

    static IXMLDOMNodePtr Message(const std::wstring& attributes)
    {
        return Dom::SelectNode(Dom::Parse(L"<message type='Update' " + attributes + L"/>"), L"/message");
    }

    static std::wstring JobFile(const std::wstring& job)
    {
        return test::Path(L"ProgramData\\Nuvix\\Downloads\\" + job + L"\\zir_params.xml");
    }

    bool HasStarted() const { return cores.Facade().GetZIRHandle()[0] != nullptr; }

    const test::Product product;
    const std::wstring messages = product.UserCache(2) + L"Messages";
    const std::wstring workflow = product.CommonCache() + L"Workflow";
    test::Cores cores{product};
    NVXVKA::CMsgAutoUpdate update;
};
} // namespace

TEST_F(AutoUpdate, ADetailFileBecomesARunningDownloadManager)
{
    WriteDetail(L"77\\detail.htm", kJob);
    test::recorder::Hold();
    ASSERT_TRUE(update.ProcessMessage(Message(L"id='77'"), L"77/detail.htm", true));
    EXPECT_FALSE(HasStarted());
    update.QueueJob(L"77/detail.htm", true);

    EXPECT_EQ(test::recorder::Await(), std::vector{L"NuvixDownloadMgr -file=\"" + JobFile(L"77") +
                                                   L"\" -launch=2  -uibase=\"" + workflow + L"\""});
    const HANDLE process = cores.Facade().GetZIRHandle()[0];
    EXPECT_EQ(WaitForSingleObject(process, 0), DWORD{WAIT_TIMEOUT});
    test::recorder::Release();
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);

    CZirJobParams job;
    ASSERT_TRUE(job.Load(JobFile(L"77").c_str(), workflow.c_str()));
    EXPECT_EQ(job.GetJobName(), L"77");
    EXPECT_EQ(job.GetTitle(), L"Caf\u00E9 fix");
    EXPECT_EQ(job.GetDownloadUrl(), L"http://h/get?a=1&b=2");
    EXPECT_EQ(job.GetDownloadDir(), CString(test::Path(L"ProgramData\\Nuvix\\Downloads\\77")));
    EXPECT_EQ(job.GetTotalDownloadSize(), 1024U);
    EXPECT_TRUE(job.IsDownloadSilent() && job.HasRunCommands() && job.IsRunSilent());
    EXPECT_EQ(job.GetDownloadUiPath(), CString(workflow + L"\\ui\\download.htm"));
    EXPECT_EQ(job.GetInstallUiPath(), CString(workflow + L"\\ui\\install.htm"));

    // The job is filed under the manager's key, where the next pass learns that the user has canceled it.
    job.SetCanceled(true);
    update.Reset();
    EXPECT_FALSE(update.ProcessMessage(Message(L"id='77'"), L"77/detail.htm", true));
}

TEST_F(AutoUpdate, AJobQueuedDirectlyNeedsNoIdAndIsFiledUnderTheProduct)
{
    WriteDetail(L"78\\detail.htm", kJob);
    EXPECT_FALSE(update.ProcessMessage(Message(L""), L"78/detail.htm", false));
    EXPECT_FALSE(update.ProcessMessage(nullptr, L"78/detail.htm", false));

    update.QueueJob(L"78/detail.htm", false);
    ASSERT_TRUE(HasStarted());
    WaitForSingleObject(cores.Facade().GetZIRHandle()[0], INFINITE);

    const auto saved = Dom::CreateDocument();
    ASSERT_TRUE(Dom::LoadFile(saved, JobFile(L"78").c_str()));
    EXPECT_EQ(Dom::Attribute(Dom::Root(saved), L"base_regkey"), CString(product.RegistryPath()));
    EXPECT_EQ(Dom::Attribute(Dom::SelectNode(saved, L"//downloads"), L"silent"), L"0");
}

TEST_F(AutoUpdate, AFaultyOrHostileMessageStartsNothing)
{
    const struct
    {
        const wchar_t* file;
        const char* job;
        bool holdsParameters;
    } cases[] = {
        {L"1\\backwards.htm", "</zir_params><zir_params>", false},
        {L"..\\outside.htm", kJob, false},
        {L"1\\broken.htm", "<zir_params><downloads></zir_params>", true},
        {L"1\\escaping.htm", "<zir_params id='..\\out'><downloads/></zir_params>", true},
    };
    for (const auto& c : cases)
    {
        WriteDetail(c.file, c.job);
        update.Reset();
        EXPECT_EQ(update.ProcessMessage(Message(L"id='1'"), c.file, true), c.holdsParameters) << c.file;
        update.QueueJob(c.file, true);
        EXPECT_FALSE(HasStarted()) << c.file;
    }
    EXPECT_FALSE(test::Exists(test::Path(L"ProgramData\\Nuvix\\Downloads")));
}

TEST_F(AutoUpdate, TheCoreTellsWhetherAJobNeedsAnAccount)
{
    const std::wstring text = L"<zir_params><downloads download_sign_in_required='true'/></zir_params>";
    const ZirJobSource job{text.c_str(), static_cast<int>(text.size())};
    CZirParamHandler handler;
    EXPECT_TRUE(cores.Main().IsDownloadSignInRequired(&handler, job));
    EXPECT_FALSE(cores.Main().IsDownloadSignInRequired(nullptr, job));
}
