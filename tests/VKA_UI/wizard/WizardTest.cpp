/*
 * Runs the wizard against workflow files written by the tests, with steps served from local files
 * or from a test server, and checks which step is shown, how the wizard ends and what it records.
 * Show starts it and returns both of its results, while the function passed as the user drives the
 * container page and the step in its frame through vkacmd commands. A page has to report that it
 * has loaded before the page timeout, or the wizard falls back from the online form to the offline
 * one and finally gives up. The online state lives in the message data and outlasts a single
 * wizard.
 */
#include "tests/support/HostWindow.h"
#include "tests/support/HttpServer.h"
#include "tests/VKA_UI/wizard/DialogFixture.h"

#include <algorithm>

namespace
{
// Differs from IDOK, IDCANCEL and -1, so finding it afterwards shows that the wizard never wrote a
// modal result.
constexpr INT_PTR kNeverRan = 77;

// A local page that does report is in time however busy the machine is: it loads by posted messages, which a timer's
// message never overtakes.
constexpr DWORD kShortTimeout = 100;

// The page's result and the modal result.
using Ending = std::pair<int, INT_PTR>;

// The onload handler sends the FrameDataLoaded command that the wizard waits for; a page without
// it runs into the timeout.
std::string ReportingPage(const std::string& body = {})
{
    return "<html><body onload=\"location.href = 'vkacmd://FrameDataLoaded'\">" + body + "</body></html>";
}

// The name also serves as the params, which become the page's query: Step("b") is loaded as
// step.htm?b. That is how the tests tell steps apart that share one file.
std::string Step(const std::string& name, const std::string& page = "step.htm")
{
    return "<workflowstep name='" + name + "' url='" + page + "'><params>" + name + "</params></workflowstep>";
}

// It has neither a fixed page nor a message.
const std::string kStepWithoutPage = "<workflowstep name='nothing'/>";

// Without a mode the type attribute is left out, and the one list then serves a wizard that has no
// separate online and offline forms.
std::string Steps(const std::string& steps, const std::string& mode = {})
{
    return "<workflowsteps" + (mode.empty() ? "" : " type='" + mode + "'") + ">" + steps + "</workflowsteps>";
}

std::string Workflow(const std::string& name, const std::string& forms)
{
    return "<workflowdef name='" + name + "'>" + forms + "</workflowdef>";
}

struct Wizard : test::DialogFixture
{
    // The base fixture and the server exist before this body runs, so the pages can be placed
    // beside the wizard's own. silent.htm loads but never reports, while /stalled does not even
    // finish loading; these are two different ways into the timeout.
    Wizard()
    {
        test::WriteBytes(WorkflowFile(L"ui\\step.htm"), ReportingPage());
        test::WriteBytes(WorkflowFile(L"ui\\silent.htm"), "<html><body/></html>");
        m_server.On("/stalled", {.fault = test::HttpFault::Stall});
    }

    // A destructor's body runs before the members are destroyed, so a request still held at
    // /stalled is released while the server is alive.
    ~Wizard() override { m_server.Resume(); }

    void Define(const std::string& workflows) const
    {
        test::WriteBytes(WorkflowFile(L"workflowdef.xml"), "<workflowdefs>" + workflows + "</workflowdefs>");
    }

    // Both forms belong to the one workflow, setup; the online state decides which of them
    // supplies the steps.
    void DefineSetup(const std::string& online, const std::string& offline) const
    {
        Define(Workflow("setup", Steps(online, "online") + Steps(offline, "offline")));
    }

    std::string StalledStep() const { return Step("stalled", test::Narrow(m_server.Url("/stalled"))); }

    // The default user does nothing, which suits a wizard that has to end by itself. The first
    // half of the result is what ShowWizard returns, the second is what it writes to modalResult,
    // if it writes at all.
    Ending Show(
        const std::function<void()>& user = [] {}, WizardKind kind = WizardKind::Setup, const WizardStart& start = {})
    {
        WVKACoreBase& core = Running().Main();
        INT_PTR modalResult = kNeverRan;
        const int result =
            test::Drive([&] { return core.GetUIBase()->ShowWizard(kind, modalResult, &core, nullptr, start); }, user);
        return {result, modalResult};
    }

    // The slash keeps eula_container.htm, whose name ends the same way, from being taken for the
    // wizard's container.
    static test::Page Container() { return Loaded(L"/container.htm"); }

    // The name of the step that is shown after the command.
    static std::wstring StepAfter(const std::wstring& command)
    {
        // The container is looked up afresh on each call, and an empty command just reads the
        // current step.
        const test::Page container = Container();
        if (!command.empty())
            Give(container, command);
        // The search of step.htm?b is ?b, and the substr drops the question mark. The step must
        // have a query, because substr(1) on an empty string throws.
        return container.Run(L"frames[0].location.search").substr(1);
    }

    static void Close() { Container().Follow(L"vkacmd://Continue"); }

    // The total becomes a bool, so one event or several make no difference.
    bool Tracked(const wchar_t* id, const wchar_t* event)
    {
        return Running().Data().GetActivityTotal(id, L"workflow", event);
    }

    test::HttpServer m_server;
};

TEST_F(Wizard, WalksForwardAndBackByTheButtonsOfItsSteps)
{
    SetPageTimeout(kShortTimeout);
    const Ending ending = Show([] {
        const test::Page container = Container();
        Loaded(L"welcome.htm");
        // The welcome page has reported by now, so a tick must not be taken for a page problem;
        // IsOnline at the end would reveal a fallback.
        Tick(container);
        EXPECT_EQ(Title(container), L"Paint Pro");
        EXPECT_EQ(test::ClientSize(container.Window()), std::pair(560, 400));
        EXPECT_TRUE(IsWindowVisible(container.Window()));
        // With MONITOR_DEFAULTTONULL the answer is null for a window that lies outside every
        // monitor, so this catches one placed off the screen.
        EXPECT_TRUE(MonitorFromWindow(container.Window(), MONITOR_DEFAULTTONULL));

        // Going back and then forward again shows that a step can be loaded a second time. On the
        // last step the same button reads Finish, and clicking it ends the wizard.
        for (const auto& [button, page] : {std::pair(L"continue", L"ready.htm"), std::pair(L"back", L"welcome.htm"),
                                           std::pair(L"continue", L"ready.htm")})
        {
            container.Click(button);
            Loaded(page);
        }
        EXPECT_EQ(container.Text(L"continue"), L"Finish");
        container.Click(L"continue");
    });
    EXPECT_EQ(ending, Ending(kVkaSuccess, IDOK));
    EXPECT_TRUE(Tracked(L"welcome", L"View"));
    EXPECT_TRUE(Tracked(L"ready", L"View"));
    // Leaving a step by its button is not recorded as a Click; the FullBrowse command is what
    // records one.
    EXPECT_FALSE(Tracked(L"welcome", L"Click"));
    EXPECT_TRUE(Running().Data().IsOnline());
}

TEST_F(Wizard, MovesByNameAndThroughNestedWorkflows)
{
    // The setup steps have the indexes 0 to 3, with the one that has no page at 2. A plain Next
    // from b therefore has to pass over it and land on c.
    Define(Workflow("setup", Steps(Step("a") + Step("b") + kStepWithoutPage + Step("c"))) +
           Workflow("inner", Steps(Step("x") + Step("y"))));
    // The rows form one walk, each starting where the one above ended. Step names match in either
    // case, and Previous?step=c stays on a because c lies ahead. Index 4 is past the end of setup
    // and still shows its last step, c. From x, the first step of inner, Previous returns to b,
    // where inner was first entered, and not to c.
    const struct
    {
        const wchar_t* command;
        const wchar_t* step;
    } moves[] = {
        {L"Previous", L"a"},
        {L"SetLastSequence", L"a"},
        {L"Next", L"b"},
        {L"Next", L"c"},
        {L"Previous?step=A", L"a"},
        {L"Previous?step=c", L"a"},
        {L"Next?step=unknown", L"a"},
        {L"Next?step=B", L"b"},
        {L"SetSequence?name=unknown", L"b"},
        {L"SetSequence?name=inner&index=1", L"y"},
        {L"SetSequence?name=setup&index=4", L"c"},
        {L"SetLastSequence", L"y"},
        {L"Previous", L"x"},
        {L"Previous", L"b"},
        {L"SetSequence?name=inner", L"x"},
        {L"Next", L"y"},
    };
    const Ending ending = Show([&] {
        for (const auto& move : moves)
            EXPECT_EQ(StepAfter(move.command), move.step) << test::Narrow(move.command);
        // Next on y, the last step of inner, finishes the whole wizard and does not go back to
        // setup.
        Container().Follow(L"vkacmd://Next");
    });
    EXPECT_EQ(ending, Ending(kVkaSuccess, IDOK));
}

TEST_F(Wizard, StartsWhereAndHowItIsTold)
{
    Define(Workflow("terms_of_service", Steps(Step("a") + Step("b") + Step("c"))));
    // The second case gives both an index and a name, and the name wins: index 1 would be b, but c
    // is shown. The hidden wizard still loads its first step.
    const struct
    {
        WizardStart start;
        const wchar_t* step;
    } cases[] = {{{.stepIndex = 1}, L"b"}, {{.stepIndex = 1, .stepName = L"c"}, L"c"}, {{.hidden = true}, L"a"}};
    for (const auto& c : cases)
    {
        const auto user = [&] {
            EXPECT_EQ(StepAfter(L""), c.step);
            EXPECT_EQ(IsWindowVisible(Container().Window()) != FALSE, !c.start.hidden);
            Close();
        };
        Show(user, WizardKind::TermsOfService, c.start);
    }
}

TEST_F(Wizard, IsNotShownWithoutAWorkflowOrAContainer)
{
    // Removing the container separates the two failures. A kind without a workflow is turned away
    // before the container is needed, so the modal result stays untouched; setup has a workflow,
    // gets as far as the container and fails with -1.
    RemoveAsset("container");
    EXPECT_EQ(UI().GetWizardKind(), WizardKind::None);
    for (const WizardKind kind : {WizardKind::TermsOfService, WizardKind{5}})
    {
        EXPECT_EQ(Show([] {}, kind), Ending(kVkaNotShown, kNeverRan));
        // The requested kind is remembered even though nothing was shown.
        EXPECT_EQ(UI().GetWizardKind(), kind);
    }
    EXPECT_EQ(Show(), Ending(kVkaFailure, -1));
    EXPECT_TRUE(Logged("Error, could not find container"));
}

TEST_F(Wizard, FallsBackToOfflineWhenTheOnlineFormFails)
{
    SetPageTimeout(kShortTimeout);
    // A step without a page leads to the offline form at once, and the data stays online. A page
    // that does not report in time, whether it is silent or stalled, also switches the data to
    // offline.
    const struct
    {
        std::string step;
        const char* logged;
        bool staysOnline;
    } cases[] = {
        {kStepWithoutPage, "", true},
        {Step("silent", "silent.htm"), "did not return FrameDataLoaded, going to offline!", false},
        {StalledStep(), "OnTimer - Page problem (2), did not return FrameDataLoaded, going to offline", false},
    };
    for (const auto& c : cases)
    {
        DefineSetup(c.step, Step("offline"));
        // The same core serves all rows, so its storage is set up again after the workflow file
        // has changed, and the online state that the row before may have switched off is restored.
        Running().Main().InitMessageStorage();
        Running().Data().SetOnline(true);
        // This waits for the offline step, so the user gets past it only if the fallback took
        // place. Next then finishes, as it is the sole step of its form.
        const Ending ending = Show([] { test::WaitForPage(L"step.htm?offline").Follow(L"vkacmd://Next"); });
        EXPECT_EQ(ending, Ending(kVkaSuccess, IDOK)) << c.step;
        EXPECT_EQ(Running().Data().IsOnline(), c.staysOnline) << c.step;
        EXPECT_TRUE(Logged(c.logged)) << c.step;
    }
}

TEST_F(Wizard, GivesUpWhenTheOfflineFormFailsToo)
{
    SetPageTimeout(kShortTimeout);
    // The pairs cover an offline form without a page, one that loads but does not report, and one
    // that does not finish loading. Nobody acts as the user, so the wizard has to close itself
    // each time.
    const std::string silent = Step("silent", "silent.htm");
    for (const auto& [online, offline] :
         {std::pair(kStepWithoutPage, kStepWithoutPage), std::pair(silent, silent), std::pair(silent, StalledStep())})
    {
        DefineSetup(online, offline);
        Running().Main().InitMessageStorage();
        Running().Data().SetOnline(true);
        EXPECT_EQ(Show(), Ending(kVkaCancelled, IDCANCEL)) << offline;
    }
    EXPECT_TRUE(Logged("Cannot find the page"));
    EXPECT_TRUE(Logged("did not return FrameDataLoaded, exiting"));
}

TEST_F(Wizard, EndsWhenItsContainerNeverReports)
{
    SetPageTimeout(kShortTimeout);
    test::WriteBytes(WorkflowFile(L"ui\\container.htm"), "<html><body/></html>");
    // IDCANCEL in place of kNeverRan shows that the dialog did open here, unlike a wizard without
    // a workflow, although both return kVkaNotShown.
    EXPECT_EQ(Show(), Ending(kVkaNotShown, IDCANCEL));
    EXPECT_TRUE(Logged("OnTimer - Page problem (3), did not return ContainerLoaded, exiting"));
}

TEST_F(Wizard, RunsCommandsOnTheirConditions)
{
    DefineSetup(Step("a") + Step("b") + Step("c", "plain.htm"), Step("offline"));
    // The vka_data of this page turns the banner off, which the last row sees as ShowBanner(no);
    // the steps on step.htm carry no such data and get yes.
    test::WriteBytes(WorkflowFile(L"ui\\plain.htm"), ReportingPage("<p id='vka_data'>ShowBanner: NO</p>"));
    // condition is compared with the outcome of the command before, and a command that is skipped
    // leaves that outcome alone. After CanContinue?enable=No the outcome is false, so
    // condition=yes skips the second row and condition=no lets the third one run. Previous on the
    // first step moves nothing but still counts as a success, whereas SetLastSequence with no
    // earlier sequence fails.
    const struct
    {
        const wchar_t* command;
        const wchar_t* calls;
        bool succeeded;
    } cases[] = {
        {L"CanContinue?enable=No", L"EnableContinue(false)", false},
        {L"CanContinue?condition=yes", L"", false},
        {L"CanContinue?condition=no&online=yes", L"EnableContinue(true)", false},
        {L"Previous", L"", true},
        {L"CanContinue?condition=false", L"", true},
        {L"CanContinue?online=no", L"", true},
        {L"CallScriptFunc?funcname=note&param=a b", L"note(a b)", true},
        {L"CallScriptFunc?funcname=note", L"note()", true},
        {L"SetLastSequence", L"", false},
        {L"validate?param=/productmanifest", L"", true},
        {L"Next", L"ShowBanner(yes) reLayout(step.htm?b)", true},
        {L"SetSequence?name=setup", L"ShowBanner(yes) reLayout(step.htm?a)", true},
        {L"Next?step=c", L"ShowBanner(no) reLayout(plain.htm?c)", true},
    };
    Show([&] {
        const test::Page container = Container();
        // The container's own functions are replaced by recorders, so a row sees the calls without
        // their effects. Checking arguments.length keeps a call without an argument, note(), apart
        // from one that passes a value.
        container.Run(L"var calls = [];"
                      L"function noting(name) {"
                      L"  return function (value) { calls.push(name + '(' + (arguments.length ? value : '') + ')'); };"
                      L"}"
                      L"var note = noting('note'); EnableContinue = noting('EnableContinue');"
                      L"ShowBanner = noting('ShowBanner'); reLayout = noting('reLayout');");
        const auto callsAfter = [&](const wchar_t* command) {
            Give(container, command);
            // splice returns the recorded calls and empties the list in one go, so the next
            // command starts from nothing.
            return container.Run(L"calls.splice(0, calls.length).join(' ')");
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(callsAfter(c.command), c.calls) << test::Narrow(c.command);
            // The outcome is read by a probe that runs only after a success. It does not disturb
            // what it measures: when skipped it leaves the failure in place, and when run it
            // succeeds itself.
            EXPECT_EQ(callsAfter(L"CallScriptFunc?funcname=note&condition=yes") == L"note()", c.succeeded)
                << test::Narrow(c.command);
        }
        Close();
    });
}

TEST_F(Wizard, LetsTheHostTakeACommand)
{
    test::RecordingSink& sink = Running().Sink();
    const Ending ending = Show([&] {
        const test::Page step = Loaded(L"welcome.htm");
        // The host starts to take commands only once the first step has loaded, so the wizard has
        // dealt with the commands of its own loading.
        sink.handlesCommands = true;
        Give(step, L"Next?why=test");
        EXPECT_EQ(sink.Calls().back(), L"OnCommand(Next, why=test, )");
        EXPECT_EQ(sink.LastWindow(), step.Window());
        // A command that the host has handled goes no further, so Next does not move the wizard.
        EXPECT_TRUE(step.Run(L"location.href").find(L"welcome.htm") != std::wstring::npos);
        // With its commands taken by the host, the wizard is closed by a window message. It
        // returns success all the same, and only the modal result says IDCANCEL.
        PostMessageW(step.Window(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(ending, Ending(kVkaSuccess, IDCANCEL));
}

TEST_F(Wizard, CountsLaunchesClicksAndTheDataOfCountedSteps)
{
    const auto launches = [&] { return test::GetDword(HKEY_CURRENT_USER, m_product.RegistryPath(), L"Launches"); };
    Show([&] {
        const test::Page container = Container();
        // The reset comes first, so the two increments have to give exactly 2 whatever the counter
        // held.
        for (const wchar_t* command : {L"ResetCounter", L"IncrementCounter", L"IncrementCounter"})
            Give(container, command);
        EXPECT_EQ(launches(), 2U);

        Give(container, L"HideMe");
        EXPECT_FALSE(IsWindowVisible(container.Window()));
        // Written in lower case on purpose: command names are matched without regard to case.
        Give(container, L"showme");
        EXPECT_TRUE(IsWindowVisible(container.Window()));

        // Of the example's two steps, the first is counted.
        for (const wchar_t* command : {L"FullBrowse?addtrack=no", L"AddTrackingData?id=survey&name=first&value=1",
                                       L"AddTrackingData?id=survey&name=incomplete", L"Next", L"FullBrowse",
                                       L"AddTrackingData?id=survey&name=second&value=2"})
            Give(container, command);
        Close();
    });
    // FullBrowse is given on both steps. On welcome addtrack=no suppresses the Click, on ready the
    // plain command records it.
    EXPECT_FALSE(Tracked(L"welcome", L"Click"));
    EXPECT_TRUE(Tracked(L"ready", L"Click"));

    const auto data = [&](const wchar_t* name) {
        return test::GetString(HKEY_CURRENT_USER, m_product.RegistryPath() + L"\\msgtracking\\survey\\CustomData",
                               name);
    };
    EXPECT_EQ(data(L"first"), L"1");
    // Data without a value is not stored, and neither is the complete entry that was given on
    // ready, since that step is not a counted one.
    EXPECT_EQ(data(L"incomplete"), std::nullopt);
    EXPECT_EQ(data(L"second"), std::nullopt);
}

TEST_F(Wizard, GoesOfflineWhenTheAccountServiceFailsAndBackOnConnect)
{
    DefineSetup(Step("online"), Step("offline"));
    m_product.SetUserValue(L"WebServiceURL", m_server.Url("/service"));
    // Replaces the reply at the same address, so the wizard can send an unchanged command and meet
    // a different outcome.
    const auto answer = [&](const std::string& content) { m_server.On("/service", {.body = content}); };
    const std::wstring authenticate = L"authenticate?username=me&password=pw&closewindow=yes&onerror=String";
    IMessageData& data = Running().Data();
    Show([&] {
        answer("<authenticateResponse status='true' profileId='42' userId='me' hash='h'/>");
        EXPECT_EQ(StepAfter(authenticate), L"online");
        answer("<authenticateResponse status='false'><regularMessage code='1005'/></authenticateResponse>");
        // A refusal with this code leaves the wizard on its online form; the other code below
        // sends it to the offline form.
        EXPECT_EQ(StepAfter(authenticate), L"online");
        answer("<authenticateResponse status='false'><regularMessage code='999'/></authenticateResponse>");
        EXPECT_EQ(StepAfter(authenticate), L"offline");

        // Starting setup again still picks the offline form, because the online state is kept in
        // the data and not in the step. Only Connect restores it, and even then the form changes
        // with the next SetSequence.
        EXPECT_EQ(StepAfter(L"SetSequence?name=setup"), L"offline");
        Give(Container(), L"Connect");
        EXPECT_EQ(StepAfter(L"SetSequence?name=setup"), L"online");
        Close();
    });
    EXPECT_TRUE(data.IsOnline());
}

TEST_F(Wizard, AsksInAMessageBoxBeforeItIsCancelled)
{
    const Ending ending = Show([] {
        const test::Page container = Container();
        // The answer no must leave the wizard open, so that the second round can ask again; yes
        // then cancels it.
        for (const wchar_t* button : {L"no", L"yes"})
        {
            container.Settle();
            PressCloseBox(container);
            const test::Page box = test::WaitForPage(L"messagebox.htm");
            box.Settle();
            EXPECT_EQ(box.Text(L"message_content"), L"Are you sure you want to close this window?");
            EXPECT_EQ(GetWindow(box.Window(), GW_OWNER), container.Window());
            box.Click(button);
            // The next round looks for a message box by its page name, so the old box has to be
            // gone or it could be found again.
            box.WaitUntilClosed();
        }
    });
    EXPECT_EQ(ending, Ending(kVkaCancelled, IDCANCEL));
}

TEST_F(Wizard, DropsACommandWhoseWindowTheHostDestroys)
{
    test::RecordingSink& sink = Running().Sink();
    // The window is destroyed inside the host's callback, while the wizard is still in the middle
    // of the command. After the callback it must not go on to the next step, which the missing
    // View of ready confirms.
    sink.during = [&](const std::wstring& line) {
        if (line.starts_with(L"OnCommand(Next"))
            DestroyWindow(sink.LastWindow());
    };
    EXPECT_EQ(Show([] { Loaded(L"welcome.htm").Follow(L"vkacmd://Next"); }), Ending(kVkaFailure, -1));
    EXPECT_FALSE(Tracked(L"ready", L"View"));
}

// The handlers in a web step's button bar would run in the container, which is a local file.
TEST_F(Wizard, AWebStepGainsNothingFromTheLocalContainer)
{
    m_server.On("/web",
                {.body = ReportingPage("<div id='ButtonBar'><a id='planted' onclick='ran = true'>go</a>"
                                       "<a id='command' href='vkacmd://openprogram?programname=x'>x</a></div>")});
    test::WriteBytes(WorkflowFile(L"ui\\bar.htm"), ReportingPage("<div id='ButtonBar'><a id='own'>own</a></div>"));
    // The web step stands between two local ones, so the bar can be checked before it, during it
    // and after it.
    Define(Workflow("setup", Steps(Step("first", "bar.htm") + Step("web", test::Narrow(m_server.Url("/web"))) +
                                   Step("last", "bar.htm"))));
    Show([] {
        const test::Page container = Container();
        const auto holds = [&](const wchar_t* id) {
            return container.Run(L"document.getElementById('" + std::wstring(id) + L"') != null") == L"true";
        };
        // The lookup runs in the container's document, not in the frame, so finding the link shows
        // that the bar of a local step is taken over into the container.
        EXPECT_TRUE(holds(L"own"));

        container.Follow(L"vkacmd://Next");
        Loaded(L"/web").Click(L"command");
        container.Settle();
        EXPECT_TRUE(Logged("openprogram refused, it did not come from a local page"));
        EXPECT_TRUE(holds(L"own")) << "the container keeps its bar";
        EXPECT_FALSE(holds(L"planted"));

        EXPECT_EQ(StepAfter(L"Next"), L"last") << test::EngineLog();
        EXPECT_TRUE(holds(L"own"));
        Close();
    });
}

// The wizard announces the step that it sends its frame to, and a web step's own request for that page, with a query
// of its choosing, does not pass for it.
TEST_F(Wizard, AWebStepCannotTakeTheNextStepWithAQueryOfItsOwn)
{
    std::wstring next = WorkflowFile(L"ui\\step.htm");
    // The path goes into a file URL inside a script string, where a backslash would begin an
    // escape.
    std::ranges::replace(next, L'\\', L'/');
    // One click makes two requests in a row: Next, which announces step.htm?last, and then the
    // page's own jump to the same file with ?evil=1. The frame has to end up at ?last.
    m_server.On("/web", {.body = ReportingPage("<a id='jump' onclick=\"location.href = 'vkacmd://Next'; "
                                               "location.href = 'file:///" +
                                               test::Narrow(next) + "?evil=1'\">jump</a>")});
    Define(Workflow("setup", Steps(Step("web", test::Narrow(m_server.Url("/web"))) + Step("last"))));
    Show([] {
        const test::Page container = Container();
        Loaded(L"/web").Click(L"jump");
        container.Settle();
        EXPECT_EQ(container.Run(L"frames[0].location.search"), L"?last");
        EXPECT_TRUE(Logged("refused, a web page may not lead to a file: file:///")) << test::EngineLog();
        Close();
    });
}
} // namespace
