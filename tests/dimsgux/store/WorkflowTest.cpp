/*
 * Checks how a provider turns the files of a base folder into workflows, and how it finds the
 * assets that those files list. Install writes workflowdef.xml and WorkflowMessages.xml,
 * SetBasePath names the folder, and Build has the provider fill a named workflow with steps, whose
 * pages come from messages of the same name. PageOf then asks a step for its page. The last tests
 * use CWorkflowStep alone, to show how it chooses among several messages.
 */
#include "dimsgux/store/Workflow.h"
#include "dimsgux/store/MessageWorkflow.h"
#include "dimsgux/store/WorkflowStep.h"

#include "platform/Handle.h"
#include "tests/dimsgux/store/MarkedMessageData.h"
#include "tests/support/Printers.h"

#include <thread>

namespace
{
// Two definitions share the name setup, and their online steps must come out as one list. The
// apostrophes and quotes in names check that a name is compared as a value.
constexpr char kDefinitions[] = R"(<workflowdefs>
  <workflowdef name="setup">
    <workflowsteps type="online">
      <workflowstep name="welcome" count="true"><params> a=1&amp;b=2 </params></workflowstep>
      <workflowstep name="fixed" url=" page.htm " count="TRUE"/>
    </workflowsteps>
    <workflowsteps><workflowstep name="untyped"/></workflowsteps>
  </workflowdef>
  <workflowdef name="setup"><workflowsteps type="online"><workflowstep name="it's &quot;last&quot;"/></workflowsteps></workflowdef>
  <workflowdef name="it's"><workflowsteps type="offline"><workflowstep name="cut off"/></workflowsteps></workflowdef>
</workflowdefs>)";

// A message belongs to the step whose name equals its wm:name; fixed, untyped and cut off have
// none. Of container and Container, which differ only in case, the later entry is the one found.
// The path of escape leads out of the folder.
constexpr char kMessages[] = R"(<?xml version="1.0" encoding="utf-8"?>
<wm:workflowmessages xmlns:wm="urn:nuvix:workflow-messages" xmlns="urn:nuvix:dynamic-messages">
  <wm:workflowmessage id="1" wm:name="welcome"><contents><content localpath="pages/hello.htm"/></contents></wm:workflowmessage>
  <wm:workflowmessage id="2" wm:name="it's &quot;last&quot;"><contents><content localpath="end.htm"/></contents></wm:workflowmessage>
  <downloads>
    <download name="container" localpath="old.htm"/><download name="Container" localpath="ui/frame.htm"/>
    <download name="tqr_css" localpath="a.css"/><download name="tqr_js" localpath="a.js"/>
    <download name="workflowdef" localpath="workflowdef.xml"/><download name="escape" localpath="../../x.exe"/>
  </downloads>
</wm:workflowmessages>)";

// The page and message id of a step, as "url|id".
CString PageOf(IWorkflowStep* step, const CString& folder)
{
    MarkedMessageData messageData;
    // Both start out filled, so a step without a page must clear them to pass.
    WStringEx url = L"stale";
    WStringEx id = L"stale";
    const bool found = step->GetPage(url, id, &messageData, folder);
    EXPECT_EQ(found, !url.IsEmpty());
    return url + L"|" + id;
}

class Workflows : public testing::Test
{
protected:
    Workflows()
    {
        Install(L"cache", kDefinitions);
        provider->SetBasePath(folder);
    }

    static void Install(const std::wstring& into, const char* definitions)
    {
        test::WriteBytes(test::Path(into + L"\\workflowdef.xml"), definitions);
        test::WriteBytes(test::Path(into + L"\\WorkflowMessages.xml"), kMessages);
    }

    // Expects success exactly when there are steps, which holds while the messages can be read.
    // The test without messages calls the provider itself, because there a workflow may have steps
    // and still be reported as not built.
    Owned<IWorkflow> Build(const wchar_t* name, bool online) const
    {
        Owned<IWorkflow> workflow(NVXVKA::WWorkflow::Create());
        workflow->SetName(name);
        const bool built = provider->BuildWorkflowInfo(workflow.get(), online);
        EXPECT_EQ(built, workflow->GetStepCount() > 0);
        return workflow;
    }

    CString StepNames(const wchar_t* name, bool online) const
    {
        const Owned<IWorkflow> workflow = Build(name, online);
        CString names;
        for (int i = 0; i < workflow->GetStepCount(); ++i)
            names += workflow->GetStepName(i) + L";";
        return names;
    }

    const CString folder = test::Path(L"cache");
    Owned<IWorkflowProvider> provider{NVXVKA::WMessageWorkflow::Create()};
};

TEST_F(Workflows, TheModesOwnStepsComeBeforeTheUntypedOnes)
{
    // Untyped steps are used only when the asked mode has none of its own: setup has three online
    // steps and does not get untyped, but it has no offline ones and gets it there. The workflow
    // it's has offline steps alone, so online it stays empty.
    const struct
    {
        const wchar_t* name;
        bool online;
        const wchar_t* steps;
    } cases[] = {
        {L"setup", true, L"welcome;fixed;it's \"last\";"},
        {L"setup", false, L"untyped;"},
        {L"it's", false, L"cut off;"},
        {L"it's", true, L""},
        {L"x' or @name='setup", true, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepNames(c.name, c.online), c.steps) << c.name;
}

TEST_F(Workflows, StepsGetTheirPagesAndOutliveTheProvider)
{
    // The second is built from what the provider has kept, not from the files.
    const Owned<IWorkflow> workflows[] = {Build(L"setup", true), Build(L"setup", true)};
    const Owned<IWorkflow> offline = Build(L"setup", false);
    // The pages are asked for after the provider is gone, so the steps must keep hold of all that
    // they need.
    provider.reset();

    for (const Owned<IWorkflow>& workflow : workflows)
    {
        ASSERT_EQ(workflow->GetStepCount(), 3);
        // The parameters are trimmed and follow the question mark. A step with a url of its own
        // uses that, trimmed, without the folder or a message id. To be counted, a step needs true
        // in lower case.
        EXPECT_EQ(PageOf(workflow->GetStep(0), folder), folder + L"\\pages\\hello.htm?a=1&b=2|1");
        EXPECT_EQ(PageOf(workflow->GetStep(1), folder), L"page.htm?|");
        EXPECT_EQ(PageOf(workflow->GetStep(2), folder), folder + L"\\end.htm?|2");
        EXPECT_TRUE(workflow->GetStep(0)->GetCount());
        EXPECT_FALSE(workflow->GetStep(1)->GetCount());
    }
    EXPECT_EQ(PageOf(offline->GetStep(0), folder), L"|");
}

TEST_F(Workflows, ThePositionStaysWithinTheSteps)
{
    const Owned<IWorkflow> workflow = Build(L"setup", true);
    // Valid indexes are 0 to 2, and 3 is the position behind the last step, to which larger and
    // negative ones are brought. An unknown name, in contrast, leaves the position where it was,
    // at 1.
    for (const int index : {3, 4, -1})
    {
        workflow->SetCurrentStep(index);
        EXPECT_EQ(workflow->GetCurrentStep(), 3);
        EXPECT_EQ(workflow->GetStep(index), nullptr);
    }
    workflow->SetCurrentStepByName(L"FIXED");
    workflow->SetCurrentStepByName(L"unknown");
    EXPECT_EQ(workflow->GetCurrentStep(), 1);
}

TEST_F(Workflows, FilesAreReadOnceForEachFolderAndRetriedUntilThen)
{
    provider->SetBasePath(test::Path(L"next").c_str());
    // Neither this attempt nor the next finds both files, and neither is remembered, so Install
    // alone is enough for the third. After that success the files are not read again until
    // SetBasePath is called, even with the same path.
    EXPECT_EQ(StepNames(L"setup", false), L"");
    test::WriteBytes(test::Path(L"next\\workflowdef.xml"), "<workflowdefs/>");
    EXPECT_EQ(StepNames(L"setup", false), L"");
    Install(L"next", kDefinitions);
    EXPECT_EQ(StepNames(L"setup", false), L"untyped;");

    Install(L"next", "<workflowdefs/>");
    EXPECT_EQ(StepNames(L"setup", false), L"untyped;");
    provider->SetBasePath(test::Path(L"next").c_str());
    EXPECT_EQ(StepNames(L"setup", false), L"");
}

TEST_F(Workflows, WithoutMessagesOnlyTheStepsWithAPageOfTheirOwnAreKept)
{
    test::WriteBytes(test::Path(L"bare\\workflowdef.xml"), R"(<workflowdefs>
  <workflowdef name="ends fixed"><workflowsteps><workflowstep name="welcome"/><workflowstep name="fixed" url="p.htm"/></workflowsteps></workflowdef>
  <workflowdef name="ends open"><workflowsteps><workflowstep name="fixed" url="p.htm"/><workflowstep name="welcome"/></workflowsteps></workflowdef>
</workflowdefs>)");
    provider->SetBasePath(test::Path(L"bare").c_str());

    // Without messages welcome has no page and is dropped, so both workflows end up with fixed
    // alone. The result still differs: it is false when the last step of the definition was
    // dropped.
    const struct
    {
        const wchar_t* name;
        bool built;
        const wchar_t* steps;
    } cases[] = {{L"ends fixed", true, L"fixed;"}, {L"ends open", false, L"fixed;"}};
    for (const auto& c : cases)
    {
        Owned<IWorkflow> workflow(NVXVKA::WWorkflow::Create());
        workflow->SetName(c.name);
        EXPECT_EQ(provider->BuildWorkflowInfo(workflow.get(), true), c.built) << c.name;
        CString names;
        for (int i = 0; i < workflow->GetStepCount(); ++i)
            names += workflow->GetStepName(i) + L";";
        EXPECT_EQ(names, c.steps) << c.name;
    }

    // Once the messages have come, a step without a page of its own is kept, with the pages of its name or none.
    test::WriteBytes(test::Path(L"bare\\WorkflowMessages.xml"), kMessages);
    provider->SetBasePath(test::Path(L"bare").c_str());
    EXPECT_EQ(StepNames(L"ends open", true), L"fixed;welcome;");
}

TEST_F(Workflows, FilesThatAnotherProgramIsReadingAreFound)
{
    const auto open = [this](const wchar_t* name) {
        return UniqueHandle(
            CreateFileW(folder + name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    };
    // These handles let others read but not write, so the provider must ask for read access and
    // share reading itself; opening the files exclusively would fail.
    const UniqueHandle readers[] = {open(L"\\workflowdef.xml"), open(L"\\WorkflowMessages.xml")};
    ASSERT_TRUE(readers[0] && readers[1]);
    EXPECT_EQ(provider->LocateAssetNoBase(L"container"), L"ui\\frame.htm");
    EXPECT_EQ(StepNames(L"setup", false), L"untyped;");
}

TEST_F(Workflows, NothingIsReadFromTheWorkingFolder)
{
    Install(L".", kDefinitions);
    // An empty base path means no folder. Joined to it, a file name would be relative and resolve
    // against the working folder.
    provider->SetBasePath(L"");
    EXPECT_EQ(StepNames(L"setup", true), L"");
    EXPECT_EQ(provider->LocateAssetNoBase(L"container"), L"");
}

TEST_F(Workflows, AssetsAreFoundInAnyCaseAndOnlyInsideTheFolder)
{
    EXPECT_EQ(provider->LocateAsset(L"CONTAINER"), folder + L"\\ui\\frame.htm");
    EXPECT_EQ(provider->LocateAssetNoBase(L"container"), L"ui\\frame.htm");
    for (const wchar_t* name : {L"escape", L"unknown"})
    {
        EXPECT_EQ(provider->LocateAsset(name), L"");
        EXPECT_EQ(provider->LocateAssetNoBase(name), L"");
    }
}

TEST_F(Workflows, AssetsAreThoseOfTheFolderLastGiven)
{
    EXPECT_EQ(provider->LocateAsset(L"container"), folder + L"\\ui\\frame.htm");
    EXPECT_EQ(provider->LocateAsset(L"pushmsg"), L"");

    // The cache that a retrieval switched to: the container has moved, and a page has come.
    std::string messages = kMessages;
    messages.replace(messages.find("ui/frame.htm"), 12, "frames/main.htm");
    messages.replace(messages.find("<downloads>"), 11,
                     R"(<downloads><download name="pushmsg" localpath="push/new.htm"/>)");
    test::WriteBytes(test::Path(L"switched\\WorkflowMessages.xml"), messages);
    const CString switched = test::Path(L"switched");
    provider->SetBasePath(switched);

    const struct
    {
        const wchar_t* name;
        const wchar_t* path;
    } cases[] = {{L"container", L"frames\\main.htm"}, {L"PushMsg", L"push\\new.htm"}, {L"tqr_css", L"a.css"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(provider->LocateAsset(c.name), switched + L"\\" + c.path) << c.name;
        EXPECT_EQ(provider->LocateAssetNoBase(c.name), CString(c.path)) << c.name;
    }

    // The retrieval thread switches while the host looks up: an answer is always one folder's own.
    {
        // The inner block ends this thread: the destructor of jthread asks it to stop and joins
        // it. Without that it could set the path back after the move to bare below.
        const std::jthread worker([&](const std::stop_token& stop) {
            for (bool first = true; !stop.stop_requested(); first = !first)
            {
                provider->SetBasePath(first ? folder : switched);
                std::this_thread::yield();
            }
        });
        for (int i = 0; i < 30; ++i)
        {
            const WStringEx found = provider->LocateAsset(L"container");
            EXPECT_TRUE(found == folder + L"\\ui\\frame.htm" || found == switched + L"\\frames\\main.htm") << found;
        }
    }

    // A folder without the list has no assets, until the list comes.
    const CString bare = test::Path(L"bare");
    provider->SetBasePath(bare);
    EXPECT_EQ(provider->LocateAsset(L"container"), L"");
    test::WriteBytes(test::Path(L"bare\\WorkflowMessages.xml"), messages);
    EXPECT_EQ(provider->LocateAsset(L"container"), bare + L"\\frames\\main.htm");
}

TEST_F(Workflows, AllFourRequiredAssetsMustBeOnDisk)
{
    NVXVKA::CStaticAssetLocator locator;
    EXPECT_FALSE(locator.LoadFromFile(folder + L"\\none.xml"));
    ASSERT_TRUE(locator.LoadFromFile(folder + L"\\WorkflowMessages.xml"));
    // The fourth required asset, workflowdef, is already there from the fixture, so the answer
    // turns true only after the last of these three. An empty file is enough.
    for (const std::wstring file : {L"ui\\frame.htm", L"a.css", L"a.js"})
    {
        EXPECT_FALSE(locator.AreStaticAssetsInstalled(folder)) << file;
        test::WriteBytes(test::Path(L"cache\\" + file), "");
    }
    EXPECT_TRUE(locator.AreStaticAssetsInstalled(folder));
}

TEST_F(Workflows, AWorkerMayReloadWhileAnotherThreadBuilds)
{
    const std::jthread worker([this](const std::stop_token& stop) {
        const ComApartment apartment;
        while (!stop.stop_requested())
        {
            // Setting the path again discards what was read, so a build on the main thread can
            // fall into a reload and must still get its steps whole.
            provider->SetBasePath(folder);
            EXPECT_EQ(StepNames(L"setup", false), L"untyped;");
            std::this_thread::yield();
        }
    });
    // The workflow is a temporary that lives to the end of the full expression, which is long
    // enough for the raw step pointer.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(PageOf(Build(L"setup", true)->GetStep(2), folder), folder + L"\\end.htm?|2");
}

TEST(WorkflowStep, ShowsTheBestMessageThatApplies)
{
    // The highest priority wins, then the latest timestamp, then the page added last: priorities
    // 5, 7 and 7 with equal stamps on the sevens give page 2. An invalid or hidden attribute rules
    // a page out even when it is empty, so in the third row both nines lose to -2.
    const struct
    {
        std::vector<std::wstring> candidates;
        const wchar_t* page;
    } cases[] = {
        {{L"priority='5' modified-timestamp='9'", L"priority='7' modified-timestamp='3'",
          L"priority='7' modified-timestamp='3'"},
         L"C:\\w\\2.htm?|2"},
        {{L"modified-timestamp='5000000000'", L"modified-timestamp='3'"}, L"C:\\w\\0.htm?|0"},
        {{L"priority='9' invalid=''", L"priority='-2'", L"priority='9' hidden=''"}, L"C:\\w\\1.htm?|1"},
        {{L"priority='-1'", L"priority='-2'"}, L"C:\\w\\0.htm?|0"},
        {{L"priority='-2'", L"priority='-2'"}, L"|"},
    };
    for (const auto& c : cases)
    {
        const Owned<IWorkflowStep> step(new NVXVKA::CWorkflowStep);
        int id = 0;
        for (const std::wstring& attributes : c.candidates)
        {
            step->AddPage(Dom::Root(Dom::Parse(FormatText(
                L"<m id='%d' %s><contents><content localpath='%d.htm'/></contents></m>", id, attributes, id))));
            ++id;
        }
        EXPECT_EQ(PageOf(step.get(), L"C:\\w"), c.page) << c.candidates.front();
    }
}

TEST(WorkflowStep, APageOutsideTheFolderIsNoPage)
{
    const Owned<IWorkflowStep> step(new NVXVKA::CWorkflowStep);
    // Resolved against C:\w, this path is C:\x.htm, one level above the folder, so neither a url
    // nor an id may come back.
    step->AddPage(Dom::Root(Dom::Parse(L"<m id='1'><contents><content localpath='a/../../x.htm'/></contents></m>")));
    EXPECT_EQ(PageOf(step.get(), L"C:\\w"), L"|");
}
} // namespace
