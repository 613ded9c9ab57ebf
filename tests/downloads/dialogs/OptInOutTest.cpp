// The opt-in dialog: what it shows, and where the user's choices go.
#include "downloads/dialogs/UpdateHelperChoice.h"
#include "downloads/jobs/UpdateHelperTask.h"
#include "platform/Handle.h"
#include "platform/RegistryKey.h"
#include "tests/downloads/dialogs/DialogFixture.h"
#include "tests/support/TaskSchedulerStandIn.h"
#include "tests/support/Unelevated.h"

#include <taskschd.h>

using namespace test;

namespace
{
constexpr wchar_t kLicenseKey[] = L"Software\\Nuvix\\VKA\\Licenses\\PNT";
constexpr wchar_t kHelperKey[] = L"Software\\Nuvix\\ZPT\\Current Version";

class OptInOut : public DialogFixture
{
protected:
    // The helper's path is recorded outside the sandbox's two roots.
    OptInOut()
    {
        UniqueKey users;
        RegCreateKeyW(HKEY_CURRENT_USER, L"Users", users.Put());
        RegOverridePredefKey(HKEY_USERS, users.Get());
    }

    static void SetHelperPath(const wchar_t* name, const std::wstring& path)
    {
        SetString(HKEY_USERS, std::wstring(L".DEFAULT\\") + kHelperKey, name, path);
    }

    void InstallHelper() const
    {
        SetString(HKEY_LOCAL_MACHINE, L"Software\\Nuvix\\ZPT\\2.0", L"", L"");
        SetHelperPath(L"InstallPath64", m_helper);
        recorder::InstallAs(m_helper);
    }

    // The steps end by closing the dialog.
    void Show(const std::function<void(const Page&)>& steps)
    {
        Drive([&] { (*m_engine)->ShowOptInOutDialog(m_parent); }, [&] { steps(WaitForPage(L"OptInOut.htm")); });
    }

    void Store(const std::wstring& parameters)
    {
        Show([&](const Page& page) {
            page.Follow(L"vkacmd://StoreParam?" + parameters);
            page.Settle();
            page.Follow(L"vkacmd://Continue");
        });
    }

    static std::wstring Boxes(const Page& page)
    {
        return page.Run(L"element('messages').checked + ' ' + element('updates').checked");
    }

    // In the user's policy file.
    std::wstring Saved(const std::wstring& option) const
    {
        const auto file = Dom::Parse(Widen(ReadBytes(m_product.UserDataFolder() + L"Message.policy")));
        return Dom::Attribute(Dom::SelectNode(file, L"/policylist/policy[@type='" + option + L"']"), L"value")
            .GetString();
    }

    // The names of the features that have been counted, in order, without their common beginning.
    Lines Features() const
    {
        constexpr std::wstring_view kPrefix = L"Paint_QVM_";
        const CString key = m_product.RegistryPath() + L"\\featureusg";
        Lines names = ValueNames(OpenKey(HKEY_CURRENT_USER, key).Get());
        for (std::wstring& name : names)
            name.erase(0, name.starts_with(kPrefix) ? kPrefix.size() : 0);
        std::ranges::sort(names);
        return names;
    }

    static std::optional<DWORD> Frequency() { return GetDword(HKEY_CURRENT_USER, kHelperKey, L"UpdateFrequency"); }
    static std::optional<DWORD> Excluded() { return GetDword(HKEY_CURRENT_USER, kLicenseKey, L"TrayExclude"); }

    const std::wstring m_helper = Path(L"Helper\\Helper.exe");
};
} // namespace

TEST_F(OptInOut, TheUsersChoicesReachThePolicyTheCountsAndTheTask)
{
    InstallHelper();
    SetDword(HKEY_CURRENT_USER, kLicenseKey, L"TrayExclude", 1);
    Start()->SetPolicyOption(L"auto_update", L"opt-out", false);
    TaskSchedulerStandIn scheduler;

    Show([](const Page& page) {
        EXPECT_EQ(Boxes(page), L"true false");
        EXPECT_EQ(page.Run(L"location.search + ' ' + element('never').checked"), L"?zptoptval=0 true");
        for (const wchar_t* id : {L"messages", L"updates", L"weekly", L"save"})
            page.Click(id);
    });

    EXPECT_EQ(Saved(L"communication_option"), L"opt-out");
    EXPECT_EQ(Saved(L"auto_update"), L"opt-in");
    EXPECT_EQ(Features(), (Lines{L"AUTO_UPDATE_OPT_IN", L"COMMUNICATION_OPTION_OPT_OUT", L"ZPT_INCLUDE_WEEK"}));
    EXPECT_EQ(Excluded(), 0U);
    EXPECT_EQ(Frequency(), 2U);
    auto& task = scheduler.tasks[L"NuvixUpdateHelperTaskCore"].values;
    EXPECT_EQ(task["Path"], m_helper);
    EXPECT_EQ(task["Arguments"], L"/t");
    EXPECT_EQ(task["GroupId"], L"Users");
    EXPECT_EQ(task["TriggerType"], std::to_wstring(TASK_TRIGGER_WEEKLY));

    // The next time shows them. "Never" leaves the task to the other products.
    Show([](const Page& page) {
        EXPECT_EQ(Boxes(page), L"false true");
        EXPECT_EQ(page.Run(L"location.search"), L"?zptoptval=2");
        page.Click(L"never");
        page.Click(L"save");
    });
    EXPECT_EQ(Excluded(), 1U);
    EXPECT_EQ(Frequency(), 2U);
    EXPECT_EQ(scheduler.tasks.size(), 1U);
    EXPECT_EQ(std::ranges::count(Features(), L"ZPT_EXCLUDE"), 1);
}

TEST_F(OptInOut, ARefusalIsNeverShownAsConsentAndClosingSavesNothing)
{
    const struct
    {
        const wchar_t* messages;
        const wchar_t* updates;
        const wchar_t* boxes;
    } cases[] = {{L"Opt-Out", L"opt-in", L"false true"}, {L"other", L"DISABLE", L"true false"}};

    Engine& engine = Start();
    for (const auto& c : cases)
    {
        engine->SetPolicyOption(L"communication_option", c.messages, false);
        engine->SetPolicyOption(L"auto_update", c.updates, false);
        Show([&](const Page& page) {
            EXPECT_EQ(Boxes(page), c.boxes);
            EXPECT_EQ(page.Run(L"location.search + element('helper').style.display"), L"none");
            page.Click(L"messages");
            PostMessageW(page.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        EXPECT_EQ(Saved(L"communication_option"), c.messages);
    }
    EXPECT_EQ(Features(), Lines{});
}

// While another program holds the user's file, both boxes show a refusal that may not be the user's.
TEST_F(OptInOut, AChoiceThatCouldNotBeReadIsKeptUnlessTheUserChangesIt)
{
    const std::wstring file = m_product.UserDataFolder() + L"Message.policy";
    WriteBytes(file, "<policylist version='1'><policy type='communication_option' value='opt-in'/>"
                     "<policy type='auto_update' value='opt-out'/></policylist>");
    UniqueHandle held(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    Start();

    Show([&](const Page& page) {
        EXPECT_EQ(Boxes(page), L"false false");
        held.Reset();
        page.Click(L"updates");
        page.Click(L"save");
    });
    EXPECT_EQ(Saved(L"communication_option"), L"opt-in");
    EXPECT_EQ(Saved(L"auto_update"), L"opt-in");
    EXPECT_EQ(Features(), Lines{L"AUTO_UPDATE_OPT_IN"});
}

TEST_F(OptInOut, OnlyWhatIsUnderstoodAndCarriedOutIsCounted)
{
    Start();
    TaskSchedulerStandIn scheduler;
    Store(L"allmsgschbx=yes&autoupdateschbx=FALSE&zptoptval=1"); // There is no helper.
    EXPECT_EQ(Saved(L"communication_option"), L"");
    EXPECT_EQ(Saved(L"auto_update"), L"opt-out");

    InstallHelper();
    scheduler.denied = "RegisterTaskDefinition";
    Store(L"zptoptval=1");
    EXPECT_EQ(Frequency(), std::nullopt);
    EXPECT_EQ(Features(), Lines{L"AUTO_UPDATE_OPT_OUT"});

    scheduler.denied.clear();
    Store(L"zptoptval=1");
    Store(L"zptoptval=3");
    EXPECT_EQ(Features(), (Lines{L"AUTO_UPDATE_OPT_OUT", L"ZPT_INCLUDE_DAY", L"ZPT_INCLUDE_MONTH"}));

    EXPECT_TRUE(ScheduleZptTask(m_helper, ZptFrequency::Never));
    EXPECT_TRUE(scheduler.tasks.empty());
}

TEST_F(OptInOut, WithoutElevationTheHelperIsStartedToScheduleItself)
{
    recorder::InstallAs(m_helper);
    SetHelperPath(L"InstallPath64", Path(L"Gone.exe"));
    SetHelperPath(L"InstallPath32", m_helper);
    const Unelevated unelevated;

    EXPECT_FALSE(ApplyUpdateHelperChoice(L"PNT", L"1001", ZptFrequency{5}));
    EXPECT_FALSE(ApplyUpdateHelperChoice(L"PNT", L"1001", static_cast<ZptFrequency>(-1)));
    EXPECT_EQ(Frequency(), std::nullopt);

    EXPECT_TRUE(ApplyUpdateHelperChoice(L"PNT", L"1001", ZptFrequency::Monthly));
    EXPECT_EQ(Frequency(), 3U);
    EXPECT_TRUE(recorder::Await().at(0).ends_with(L" -schedule 2"));
    EXPECT_TRUE(ScheduleZptTask(m_helper, ZptFrequency::Never));
    EXPECT_TRUE(recorder::Await(2).at(1).ends_with(L" -schedule -1"));
}

TEST_F(OptInOut, AnAssetGoesBeforeTheInstalledPageAndItsLastFormIsSet)
{
    const std::wstring folder = m_product.CommonCache() + L"Workflow";
    WriteWorkflowMessages(folder, {}, "<downloads><download name='optinout' localpath='own.htm'/></downloads>");
    WriteBytes(folder + L"\\own.htm",
               "<html><body><form id='options'><input id='a' type='checkbox' name='allmsgschbx'/></form>"
               "<form id='Options'><input id='b' type='checkbox' name='allmsgschbx'/></form></body></html>");
    InstallHelper();
    Engine& engine = Start();

    const auto steps = [] {
        const Page page = WaitForPage(L"own.htm?zptoptval=1");
        EXPECT_EQ(page.Run(L"document.getElementById('a').checked + ' ' + document.getElementById('b').checked"),
                  L"false true");
        EXPECT_EQ(ClientSize(page.Control()), std::pair(650, 136));
        page.Follow(L"vkacmd://Continue");
    };
    Drive([&] { engine->ShowOptInOutDialog(m_parent); }, steps);
}

TEST_F(OptInOut, AHostMayShowItsOwn)
{
    Engine& engine = Start();
    engine.Sink().showsOptInOut = 1;
    engine->ShowOptInOutDialog(m_parent);
    EXPECT_EQ(engine.Sink().Calls(), Lines{L"ShowOptInOut()"});
    EXPECT_EQ(engine.Sink().LastWindow(), m_parent);
}
