#include "downloads/jobs/ZirJobParams.h"

#include "tests/support/Printers.h"

#include <memory>

namespace
{
constexpr char kJob[] = R"(<zir_params id="job" base_regkey="Software\Base" title="Fix" download_url="http://h/"
                                       download_dir="C:\jobs">
  <downloads silent="1" resumption_trigger="now" download_ui_path="ui\d.htm" localerr_ui_path="">
    <download url="http://h/files/setup.exe?from=a/b" size="5000000000"/>
    <download url="http://h/get" size="many" saveas="data\pack.bin"/>
  </downloads>
  <runcommands initial_trigger="app_launch" silent="1" run_option="wait" install_ui_path="i.htm">
    <runcommand name="setup.exe" param="/q"/>
    <runcommand name="tidy.exe" param=""/>
  </runcommands>
</zir_params>)";

constexpr wchar_t kPendingKey[] = L"Software\\Base\\ZIR\\PendingJobs\\job";

// What to find in the document above, and what to put in the place of each occurrence.
using Edit = std::pair<std::string, std::string>;

struct JobParams : testing::Test
{
    void Write(std::initializer_list<Edit> edits) const
    {
        std::string text = kJob;
        for (const auto& [from, to] : edits)
        {
            ASSERT_NE(text.find(from), std::string::npos) << from;
            for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
                text.replace(at, from.size(), to);
        }
        test::WriteBytes(file, text);
    }

    bool Reload(const wchar_t* folder = nullptr)
    {
        job = std::make_unique<CZirJobParams>();
        return job->Load(file.c_str(), L"C:\\base", folder);
    }

    bool Load(std::initializer_list<Edit> edits = {}, const wchar_t* folder = nullptr)
    {
        Write(edits);
        return Reload(folder);
    }

    static std::string Log() { return test::ReadBytes(test::Path(L"Temp\\ZIRLog.txt")); }

    const std::wstring file = test::Path(L"zir_params.xml");
    std::unique_ptr<CZirJobParams> job;
};
} // namespace

TEST_F(JobParams, ReadsAJob)
{
    ASSERT_TRUE(Load());
    EXPECT_EQ(job->GetJobName(), L"job");
    EXPECT_EQ(job->GetTitle(), L"Fix");
    EXPECT_EQ(job->GetDownloadUrl(), L"http://h/");
    EXPECT_EQ(job->GetDownloadUiPath(), L"C:\\base\\ui\\d.htm");
    EXPECT_EQ(job->GetLocalErrUiPath(), L"");
    EXPECT_EQ(job->GetDownloads().resumptionTrigger, L"now");
    EXPECT_EQ(job->GetDownloadFileNames(), L"setup.exe, data\\pack.bin");
    EXPECT_EQ(job->GetDownloads().items[0].GetLocalFileName(job->GetDownloadDir()), L"C:\\jobs\\setup.exe");
    EXPECT_EQ(job->GetTotalDownloadSize(), 5'000'000'000u);

    EXPECT_TRUE(job->HasRunCommands());
    EXPECT_EQ(job->GetRunOption(), L"wait");
    EXPECT_EQ(job->GetInstallUiPath(), L"C:\\base\\i.htm");
    ASSERT_EQ(job->GetRunCommands().commands.size(), 2u);
    EXPECT_EQ(job->GetRunCommands().commands[0].param, L"/q");

    ASSERT_TRUE(Load({{"download_dir", "x"}, {"http://h/files/setup.exe?from=a/b", "no url/plain.exe"}}, L"D:\\other"));
    EXPECT_EQ(job->GetDownloadDir(), L"D:\\other");
    EXPECT_EQ(job->GetDownloads().items[0].GetLocalFileName(L"D:\\other"), L"plain.exe");

    // An empty folder is the download manager's current one.
    ASSERT_TRUE(Load({{"C:\\jobs", ""}}));
    EXPECT_EQ(job->GetDownloadDir(), L"");
    EXPECT_EQ(job->GetDownloads().items[1].GetLocalFileName(job->GetDownloadDir()), L"data\\pack.bin");
}

TEST_F(JobParams, RefusesAnIncompleteOrEscapingJob)
{
    EXPECT_FALSE(Reload());

    const Edit edits[] = {
        {"</zir_params>", ""}, {"zir_params", "other"}, {" id=", " x="},       {"base_regkey", "x"},
        {"title", "x"},        {"download_url", "x"},   {"download_dir", "x"}, {"downloads", "x"},
        {" url=", " x="},      {"size", "x"},           {"many", ""},
    };
    for (const Edit& edit : edits)
        EXPECT_FALSE(Load({edit})) << edit.first << " -> " << edit.second;

    // In the document's folder, and in the current one when the document names none.
    const Edit escapes[] = {
        {"data\\pack.bin", "..\\pack.bin"},
        {"data\\", "data/../../"},
        {"data\\", "C:\\"},
        {"data\\", "\\\\host\\s\\"},
        {"setup.exe?", "..?"},
        {"setup.exe?", "D:setup.exe?"},
        {"http://h/files/setup.exe?from=a/b", ".."},
    };
    for (const Edit& escape : escapes)
    {
        EXPECT_FALSE(Load({escape})) << escape.first << " -> " << escape.second;
        EXPECT_FALSE(Load({{"C:\\jobs", ""}, escape})) << escape.first << " -> " << escape.second;
    }
}

TEST_F(JobParams, FaultyRunCommandsDoNotFailTheLoad)
{
    const std::pair<Edit, size_t> cases[] = {
        {{"runcommands", "x"}, 0},  {{"run_option", "x"}, 0}, {{"install_ui_path", "x"}, 0},
        {{"runcommand ", "x "}, 0}, {{"name=", "x="}, 0},     {{"param=\"\"", ""}, 1},
    };
    for (const auto& [edit, commands] : cases)
    {
        EXPECT_TRUE(Load({edit})) << edit.first;
        EXPECT_FALSE(job->HasRunCommands()) << edit.first;
        EXPECT_EQ(job->GetRunCommands().commands.size(), commands) << edit.first;
    }
}

TEST_F(JobParams, AShownDownloadMeansAShownInstall)
{
    const std::tuple<std::string, bool, bool> cases[] = {
        {"silent='0'", false, false}, {"silent='yes'", true, true}, {"silent=''", true, true}, {"", false, true}};
    for (const auto& [attribute, download, install] : cases)
    {
        ASSERT_TRUE(Load({{"<downloads silent=\"1\"", "<downloads " + attribute}}));
        EXPECT_EQ(job->IsDownloadSilent(), download) << attribute;
        EXPECT_EQ(job->IsRunSilent(), install) << attribute;
    }
}

TEST_F(JobParams, DecidesWhetherToInstall)
{
    using enum ZirTrigger;
    const std::string explicitly =
        "Installing job because it is user explicit (ZIR launch trigger 2 and resume trigger 1)";
    const std::string installed = "Skipping installation because ZIR job job is already installed ";
    const auto matches = [](const std::string& launch, const std::string& resume) {
        return "Installing job because ZIR launch trigger " + launch + "  matches the resume trigger " + resume;
    };
    const auto differs = [](const std::string& launch, const std::string& resume) {
        return "Skipping install because ZIR launch trigger is " + launch + " and resume trigger is " + resume;
    };

    const struct
    {
        ZirTrigger launch;
        bool silent;
        const char* triggers;
        int state;
        bool install;
        std::string reason;
    } cases[] = {
        {Explicit, false, "", 3, true, explicitly},
        {Explicit, true, "", 0, true, matches("2", "1")},
        {Explicit, true, "", 3, false, installed},
        {AppExit, true, "", -1, true, matches("1", "1")},
        {AppExit, false, "", 3, false, installed},
        {AppExit, true, "", 2, false, differs("1", "3")},
        {Logon, true, "", 2, true, matches("3", "3")},
        {Logon, false, "", 3, false, differs("3", "1")},
        {AppLaunch, true, "initial_trigger='app_launch'", 1, true, matches("0", "0")},
        {AppLaunch, true, "resumption_trigger='app_launch'", 2, true, matches("0", "0")},
        {AppLaunch, true, "initial_trigger='App_Launch'", 0, false, differs("0", "4")},
        {None, true, "initial_trigger=''", 0, true, matches("4", "4")},
    };
    for (const auto& c : cases)
    {
        test::SetDword(HKEY_CURRENT_USER, kPendingKey, L"state", static_cast<DWORD>(c.state));
        ASSERT_TRUE(Load({{"initial_trigger=\"app_launch\"", c.triggers}}));
        job->SetDownloadSilent(c.silent);
        job->SetLaunchTrigger(c.launch);

        const size_t logged = Log().size();
        EXPECT_EQ(job->ShouldInstall(), c.install) << c.reason;
        EXPECT_TRUE(Log().substr(logged).ends_with("   " + c.reason + "\r\n")) << Log().substr(logged);
    }
}

TEST_F(JobParams, KeepsTheSubJobsWithTheState)
{
    const std::wstring subJobs = std::wstring(kPendingKey) + L"\\SubJobs";
    const wchar_t guid[] = L"{0A1B2C3D-0000-1111-2222-ABCDEF012345}";
    const wchar_t none[] = L"{00000000-0000-0000-0000-000000000000}";
    test::SetString(HKEY_CURRENT_USER, subJobs, L"0", L"Msxml2.DOMDocument");
    test::SetString(HKEY_CURRENT_USER, subJobs, L"1", L"{0a1b2c3d-0000-1111-2222-abcdef012345}");
    ASSERT_TRUE(Load());

    job->SetState(2);
    EXPECT_EQ(test::GetDword(HKEY_CURRENT_USER, kPendingKey, L"state"), 2u);
    EXPECT_EQ(test::GetString(HKEY_CURRENT_USER, subJobs, L"0"), none);
    EXPECT_EQ(test::GetString(HKEY_CURRENT_USER, subJobs, L"1"), guid);

    job->ClearSubJob(job->GetDownloads().items[1].guid);
    EXPECT_EQ(test::GetString(HKEY_CURRENT_USER, subJobs, L"1"), none);
}

TEST_F(JobParams, LooksAtTheDisk)
{
    const std::wstring folder = test::Path(L"files");
    ASSERT_TRUE(Load({{"5000000000", "1572864"}}, folder.c_str()));
    EXPECT_FALSE(job->HasEnoughDiskSpace());
    EXPECT_EQ(job->GetFreeSpaceMsg(L"%.1f MB"), L"0.0 MB");
    EXPECT_EQ(job->GetRequiredSizeMsg(L"%.1f MB"), L"1.5 MB");
    EXPECT_EQ(job->GetDriveMsg(L"drive %s"), L"drive C");

    test::WriteBytes(folder + L"\\setup.exe", "x");
    EXPECT_TRUE(job->HasEnoughDiskSpace());
    EXPECT_TRUE(job->IsAnyDownloadMissing());
    test::WriteBytes(folder + L"\\data\\pack.bin", "x");
    EXPECT_FALSE(job->IsAnyDownloadMissing());

    ASSERT_TRUE(Load({{"5000000000", "-1"}}, folder.c_str()));
    EXPECT_FALSE(job->HasEnoughDiskSpace());
}

TEST_F(JobParams, RewritesOnlyAnUnambiguousFile)
{
    Write({});
    CZirJobParams::ResumeInstallAtLogon(file.c_str());
    CZirJobParams::MakeDownloadNonSilent(file.c_str());
    ASSERT_TRUE(Reload());
    EXPECT_EQ(job->GetResumeTrigger(), ZirTrigger::Logon);
    EXPECT_NE(test::ReadBytes(file).find("resumption_trigger=\"logon\""), std::string::npos);
    EXPECT_FALSE(job->IsDownloadSilent());

    Write({{"</zir_params>", "<downloads/><runcommands/></zir_params>"}});
    const std::string before = test::ReadBytes(file);
    CZirJobParams::ResumeInstallAtLogon(file.c_str());
    CZirJobParams::MakeDownloadNonSilent(file.c_str());
    EXPECT_EQ(test::ReadBytes(file), before);
}
