#include "downloads/jobs/ZirParamHandler.h"

#include "dimsgux/store/MessageWorkflow.h"
#include "platform/Handle.h"
#include "platform/Owned.h"
#include "tests/support/FolderRights.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/Printers.h"

extern void* g_attributesImport asm("__imp_GetFileAttributesW");

namespace
{
struct ParamHandler : testing::Test
{
    bool Init(const std::wstring& text, bool silent = false, const wchar_t* source = L"C:\\cache\\msg7\\detail.htm")
    {
        handler.Reset();
        return handler.Init(L"Software\\Base", provider.get(), text.c_str(), static_cast<int>(text.size()), source,
                            silent);
    }

    static std::wstring Job(const std::wstring& attributes, const std::wstring& children = L"<downloads/>")
    {
        return L"<zir_params " + attributes + L">" + children + L"</zir_params>";
    }

    static std::wstring JobFolder(const std::wstring& job)
    {
        return test::Path(L"ProgramData\\Nuvix\\Downloads\\" + job);
    }
    static std::wstring JobFile(const std::wstring& job) { return JobFolder(job) + L"\\zir_params.xml"; }

    static std::optional<CString> Saved(const std::wstring& file, const wchar_t* element, const wchar_t* attribute)
    {
        const auto document = Dom::CreateDocument();
        EXPECT_TRUE(Dom::LoadFile(document, file.c_str()));
        return Dom::FindAttribute(Dom::SelectNode(document, element), attribute);
    }

    Owned<IWorkflowProvider> provider;
    CZirParamHandler handler;
};

// The names that the program asks the attributes of, while they are recorded.
std::vector<std::wstring>* g_asked = nullptr;

DWORD WINAPI AttributesRecorded(const wchar_t* path)
{
    static const auto attributes =
        FindExport<decltype(&GetFileAttributesW)>(GetModuleHandleW(L"kernel32"), "GetFileAttributesW");
    g_asked->push_back(path);
    return attributes(path);
}
} // namespace

TEST_F(ParamHandler, CompletesASerialisedDocumentWithoutAProvider)
{
    ASSERT_TRUE(Init(L"<ZIR_PARAMS title=Caf\u00E9 download_url=\"http://h/DOWNLOADS/?a=1&title=2&amp;b\">"
                     L"<DOWNLOADS silent=\"1\"></DOWNLOADS><RUNCOMMANDS></RUNCOMMANDS></ZIR_PARAMS>"));
    EXPECT_EQ(handler.GetParamsText().Find(L"<?xml version=\"1.0\" encoding=\"utf-8\"?><zir_params "), 0);
    EXPECT_EQ(handler.BuildLaunchCommandLine(), L"");
    ASSERT_TRUE(handler.GenerateTargetXML());

    const std::wstring file = JobFile(L"msg7");
    EXPECT_EQ(handler.BuildLaunchCommandLine(), CString(L"-file=\"" + file + L"\" -launch=2 "));
    EXPECT_EQ(Saved(file, L"/zir_params", L"title"), L"Caf\u00E9");
    EXPECT_EQ(Saved(file, L"/zir_params", L"download_url"), L"http://h/DOWNLOADS/?a=1&title=2&amp;b");
    EXPECT_EQ(Saved(file, L"/zir_params", L"id"), L"msg7");
    EXPECT_EQ(Saved(file, L"/zir_params", L"base_regkey"), L"Software\\Base");
    EXPECT_EQ(Saved(file, L"/zir_params", L"download_dir"), CString(JobFolder(L"msg7")));
    EXPECT_EQ(Saved(file, L"//downloads", L"silent"), L"0");
    EXPECT_FALSE(Saved(file, L"//downloads", L"download_ui_path"));
    EXPECT_FALSE(Saved(file, L"//runcommands", L"install_ui_path"));
}

TEST_F(ParamHandler, TakesThePagesFromTheWorkflowAssets)
{
    const std::pair<const wchar_t*, std::wstring> pages[] = {
        {L"download_ui_path", L"downloaddlg"},           {L"noenoughspace_ui_path", L"noenoughspace_dlg"},
        {L"serviceerr_ui_path", L"serviceerr_dlg"},      {L"localerr_ui_path", L"localerr_dlg"},
        {L"accesserr_ui_path", L"accesserr_dialog"},     {L"bitslearnmore_ui_path", L"bits_learn_more_page"},
        {L"cancelconfirm_ui_path", L"cancelconfirm_dlg"}};
    std::wstring assets = L"<download name='installdlg' localpath='i.htm'/><download name='own' localpath='o.htm'/>";
    for (const auto& [attribute, asset] : pages)
        assets += L"<download name='" + asset + L"' localpath='" + asset + L".htm'/>";
    test::WriteBytes(test::Path(L"ui\\WorkflowMessages.xml"),
                     "<wm:workflowmessages xmlns:wm='urn:nuvix:workflow-messages'><downloads>" + test::Narrow(assets) +
                         "</downloads></wm:workflowmessages>");
    provider.reset(NVXVKA::WMessageWorkflow::Create());
    provider->SetBasePath(test::Path(L"ui").c_str());

    const std::wstring file = JobFile(L"msg7");
    const std::pair<std::wstring, const wchar_t*> installPages[] = {
        {L"", L"i.htm"}, {L"own", L"o.htm"}, {L"none", L""}};
    for (const auto& [asset, path] : installPages)
    {
        ASSERT_TRUE(
            Init(Job(L"", L"<downloads download_ui_path='x'/><runcommands install_ui_assetname='" + asset + L"'/>")));
        ASSERT_TRUE(handler.GenerateTargetXML());
        EXPECT_EQ(Saved(file, L"//runcommands", L"install_ui_path"), path);
    }
    for (const auto& [attribute, asset] : pages)
        EXPECT_EQ(Saved(file, L"//downloads", attribute), CString(asset + L".htm"));
    EXPECT_EQ(handler.BuildLaunchCommandLine(),
              CString(L"-file=\"" + file + L"\" -launch=2  -uibase=\"" + test::Path(L"ui") + L"\""));
}

TEST_F(ParamHandler, ChoosesTheJobsFolder)
{
    const struct
    {
        std::wstring attributes;
        const wchar_t* source;
        std::wstring file;
    } cases[] = {
        {L"id='own'", L"C:\\a\\b.htm", JobFile(L"own")},
        {L"id='' download_dir=''", L"c:/cache/slashes/detail.htm", JobFile(L"slashes")},
        {L"", L"detail.htm", JobFile(L"DefaultJob")},
        {L"", L"C:\\detail.htm", JobFile(L"DefaultJob")},
        {L"", L"C:\\a\\..\\detail.htm", JobFile(L"DefaultJob")},
        {L"", nullptr, JobFile(L"DefaultJob")},
        {L"download_dir='" + test::Path(L"any where\\new\\") + L"'", L"",
         test::Path(L"any where\\new\\zir_params.xml")},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Init(Job(c.attributes), false, c.source) && handler.GenerateTargetXML()) << c.file;
        EXPECT_EQ(handler.BuildLaunchCommandLine(), CString(L"-file=\"" + c.file + L"\" -launch=2 "));
    }
}

// The download manager works in the jobs' shared folder, whoever started the job; a folder that the job names is its
// user's alone, even among the shared folders.
TEST_F(ParamHandler, OnlyTheSharedJobsFolderIsOpenToEveryone)
{
    ASSERT_TRUE(Init(Job(L"id='shared'")));
    EXPECT_TRUE(test::EveryoneMayWrite(JobFolder(L"shared")));

    ASSERT_TRUE(Init(Job(L"download_dir='" + test::Path(L"ProgramData\\Named\\Job") + L"'")));
    EXPECT_FALSE(test::EveryoneMayWrite(test::Path(L"ProgramData\\Named")));
    EXPECT_FALSE(test::EveryoneMayWrite(test::Path(L"ProgramData\\Named\\Job")));
}

TEST_F(ParamHandler, AHostileDocumentCreatesNothing)
{
    for (const std::wstring& attributes : std::vector<std::wstring>{
             L"id='..'", L"id='..\\out'", L"id='a/b'", L"id='C:x'", L"id='NUL'", L"id='a\" -evil=\"b'",
             L"id='a\\b' download_dir='" + test::Path(L"out") + L"'", L"download_dir='out'", L"download_dir='C:out'",
             L"download_dir='\\out'", L"download_dir='" + test::Path(L"out") + L"\\a\" -evil=\"b'"})
    {
        EXPECT_FALSE(Init(Job(attributes))) << attributes;
        EXPECT_FALSE(handler.GenerateTargetXML());
    }
    EXPECT_FALSE(test::Exists(test::Path(L"ProgramData\\Nuvix")));
    EXPECT_FALSE(test::Exists(test::Path(L"out")));
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, L"Software\\Base"));
}

// A job's folder that names no volume, such as a pipe, is refused before the system is asked anything by its name.
TEST_F(ParamHandler, AFolderThatNamesNoVolumeIsNeverAskedFor)
{
    for (const wchar_t* folder : {L"\\\\.\\pipe\\NuvixJob", L"\\\\?\\GLOBALROOT\\Device\\NuvixJob"})
    {
        std::vector<std::wstring> asked;
        g_asked = &asked;
        {
            const test::ImportPatch recording(g_attributesImport, AttributesRecorded);
            EXPECT_FALSE(Init(Job(L"download_dir='" + std::wstring(folder) + L"'"))) << folder;
        }
        g_asked = nullptr;
        for (const std::wstring& name : asked)
        {
            EXPECT_EQ(name.find(L"NuvixJob"), std::wstring::npos) << folder << " asked for " << name;
        }
    }
}

TEST_F(ParamHandler, OnlyAWellFormedTextDisplacesTheOlderFile)
{
    ASSERT_TRUE(Init(Job(L"")) && handler.GenerateTargetXML());
    const std::string older = test::ReadBytes(JobFile(L"msg7"));

    for (const std::wstring& text :
         {Job(L"", L"<downloads>"), Job(L"title=Two words"), std::wstring(), L"<!DOCTYPE zir_params []>" + Job(L"")})
    {
        EXPECT_FALSE(Init(text)) << text;
        EXPECT_FALSE(handler.GenerateTargetXML());
        EXPECT_EQ(handler.BuildLaunchCommandLine(), L"");
        EXPECT_EQ(test::ReadBytes(JobFile(L"msg7")), older);
    }

    EXPECT_TRUE(Init(Job(L"")));
    EXPECT_FALSE(test::Exists(JobFile(L"msg7")));
}

TEST_F(ParamHandler, ReportsWhatTheDiskRefuses)
{
    test::WriteBytes(JobFolder(L"taken"), "a file, not a folder");
    EXPECT_FALSE(Init(Job(L"id='taken'")));

    test::WriteBytes(JobFile(L"busy"), "older");
    const UniqueHandle reader(
        CreateFileW(JobFile(L"busy").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(Init(Job(L"id='busy'")));

    ASSERT_TRUE(Init(Job(L"id='gone'")));
    ASSERT_TRUE(RemoveDirectoryW(JobFolder(L"gone").c_str()));
    EXPECT_FALSE(handler.GenerateTargetXML());
}

TEST_F(ParamHandler, TheFirstRunSilentChoiceStays)
{
    const struct
    {
        std::wstring id;
        bool request;
        std::wstring document;
        const wchar_t* stored;
    } steps[] = {
        {L"a", true, L"1", L"1"},  {L"b", false, L"1", L"0"}, {L"c", true, L"true", L"0"},
        {L"a", false, L"0", L"1"}, {L"b", true, L"1", L"0"},
    };
    for (const auto& step : steps)
    {
        ASSERT_TRUE(Init(Job(L"base_regkey='Software\\Own' id='" + step.id + L"'",
                             L"<runcommands silent='" + step.document + L"'/>"),
                         step.request));
        EXPECT_EQ(test::GetString(HKEY_CURRENT_USER, L"Software\\Own\\msg\\" + step.id, L"RunSilent"), step.stored);
    }
}

TEST_F(ParamHandler, KeepsItsJobUntilReset)
{
    const std::wstring first = Job(L"id='first'", L"<downloads download_sign_in_required='TRUE'/>");
    const std::wstring second = Job(L"id='second'", L"<downloads download_sign_in_required='1'/>");

    // Only as many characters as given are taken, and none after a terminator.
    ASSERT_TRUE(handler.Init(L"Base", nullptr, (first + L"<junk").c_str(), static_cast<int>(first.size()), L"", false));
    EXPECT_TRUE(handler.Init(L"Base", nullptr, second.c_str(), 9999, L"", false));
    EXPECT_TRUE(handler.IsDownloadSignInRequired());
    EXPECT_FALSE(test::Exists(JobFolder(L"second")));

    handler.Reset();
    EXPECT_FALSE(handler.IsDownloadSignInRequired());
    EXPECT_TRUE(handler.Init(L"Base", nullptr, second.c_str(), 9999, L"", false));
    EXPECT_FALSE(handler.IsDownloadSignInRequired());
    EXPECT_TRUE(test::Exists(JobFolder(L"second")));
}
