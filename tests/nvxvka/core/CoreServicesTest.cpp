// What one core keeps and answers: launch records, texts, policy files, schedules and started programs.
#include "nvxvka/core/UrlParameter.h"
#include "nvxvka/schedule/VKAScheduleDataIter.h"
#include "tests/support/fixtures/Cores.h"
#include "tests/support/Printers.h"
#include "tests/support/Recorder.h"

#include <algorithm>
#include <ctime>

namespace
{
std::wstring HoursAgo(int hours) { return std::to_wstring(std::time(nullptr) - std::time_t{hours} * 3600); }

std::optional<std::wstring> UserValue(const test::Product& product, const wchar_t* name)
{
    return test::GetString(HKEY_CURRENT_USER, product.RegistryPath(), name);
}

std::optional<DWORD> UserNumber(const test::Product& product, const wchar_t* name)
{
    return test::GetDword(HKEY_CURRENT_USER, product.RegistryPath(), name);
}

// Each of the options is given the value.
void WritePolicy(const std::wstring& path, std::initializer_list<std::string> options, const std::string& value)
{
    std::string entries;
    for (const std::string& option : options)
        entries += "<policy type='" + option + "' value='" + value + "'/>";
    test::WriteBytes(path, "<policylist version='1'>" + entries + "</policylist>");
}

std::wstring Option(IVKACore& core, const wchar_t* name)
{
    wchar_t value[32] = {};
    int length = 32;
    EXPECT_TRUE(core.GetMessagePolicyOption(name, value, &length));
    return value;
}

bool IsOpen(HANDLE handle)
{
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags);
}
} // namespace

TEST(CoreLaunches, OnlyTheMainCoreStampsTheTime)
{
    const test::Product paint;
    const test::Product trace = test::Product::Second();
    const std::time_t before = std::time(nullptr);
    test::Cores(paint).Add(L"second", trace);
    EXPECT_GE(std::stoll(UserValue(paint, L"FirstLaunchDate").value()), before);
    EXPECT_GE(std::stoll(UserValue(paint, L"lastlaunchtimestamp").value()), before);
    EXPECT_FALSE(UserValue(trace, L"FirstLaunchDate") || UserValue(trace, L"lastlaunchtimestamp"));

    const std::wstring first = HoursAgo(10 * 24 + 5);
    const std::wstring last = HoursAgo(3 * 24 + 23);
    for (const test::Product& product : {paint, trace})
    {
        product.SetUserValue(L"FirstLaunchDate", first);
        product.SetUserValue(L"lastlaunchtimestamp", last);
    }
    test::Cores cores(paint);
    cores.Add(L"second", trace);
    for (const wchar_t* key : {L"", L"second"})
        EXPECT_EQ(cores.Expand(L"<DaysSinceFirstLaunch> <DaysSinceLastLaunch>", key), L"10 3") << key;
    EXPECT_EQ(UserValue(paint, L"FirstLaunchDate"), first);
    EXPECT_GE(std::stoll(UserValue(paint, L"lastlaunchtimestamp").value()), before);
    EXPECT_EQ(UserValue(trace, L"lastlaunchtimestamp"), last);
}

TEST(CoreLaunches, OddStoredTimesGiveOddDays)
{
    const test::Cores cores;
    const std::pair<std::wstring, const wchar_t*> cases[] = {
        {L"", L"0"}, {L"0", L""}, {L"soon", L""}, {HoursAgo(-5), L"0"}, {HoursAgo(-50), L"-2"},
    };
    for (const auto& [stored, days] : cases)
    {
        test::Product().SetUserValue(L"FirstLaunchDate", stored);
        EXPECT_EQ(cores.Expand(L"<DaysSinceFirstLaunch>"), days) << stored;
    }
}

TEST(CoreLaunches, AnOccasionCountsForTheProductThatItLaunches)
{
    const test::Product paint;
    const test::Product trace = test::Product::Second();
    test::SetDword(HKEY_CURRENT_USER, trace.RegistryPath(), L"totallaunchcount", MAXDWORD - 1);
    test::Cores cores(paint);
    cores.Add(L"second", trace);

    const struct
    {
        unsigned kind;
        const wchar_t* key;
        DWORD main;
        DWORD secondary;
    } steps[] = {
        {0, nullptr, 1, MAXDWORD - 1}, {2, nullptr, 1, MAXDWORD - 1}, {0, L"second", 1, MAXDWORD - 1},
        {2, L"second", 1, MAXDWORD},   {2, L"second", 1, MAXDWORD},   {0, nullptr, 2, MAXDWORD},
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ(cores.Facade().InvokeVKA_UI(step.kind, step.key, nullptr), kVkaSuccess);
        EXPECT_EQ(UserNumber(paint, L"totallaunchcount"), step.main) << &step - steps;
        EXPECT_EQ(UserNumber(trace, L"totallaunchcount"), step.secondary) << &step - steps;
    }
    EXPECT_EQ(cores.Expand(L"<TotalLaunchCount> <RuntimeEvent>"), L"2 4");
    EXPECT_EQ(cores.Expand(L"<TotalLaunchCount>", L"second"), L"-1");
}

TEST(CoreLaunches, TheEnginesOwnCountIsOneAheadOfTheRegistry)
{
    const test::Cores cores;
    WVKACoreBase& core = cores.Main();
    EXPECT_EQ(core.GetLaunchCount(), 1U);
    EXPECT_TRUE(core.IncrementLaunchCount(false) && core.IncrementLaunchCount(false));
    EXPECT_EQ(UserNumber({}, L"Launches"), 2U);
    EXPECT_EQ(core.GetLaunchCount(), 3U);
    EXPECT_TRUE(core.IncrementLaunchCount(true));
    EXPECT_EQ(UserNumber({}, L"Launches"), 0U);
    EXPECT_FALSE(core.IsUILaunched(0) || core.IsUILaunched2(0) || core.IsUILaunched3(1));
}

TEST(CoreLaunches, ACoreWithoutARegistryPathWritesNothing)
{
    const auto usersEntries = [] {
        DWORD keys = 0;
        DWORD values = 0;
        RegQueryInfoKeyW(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values, nullptr,
                         nullptr, nullptr, nullptr);
        return keys + values;
    };
    const DWORD before = usersEntries();

    const Owned<CVKAPrivilegeCore> facade = CVKAPrivilegeCore::Create();
    ASSERT_TRUE(facade->Initialize({}));
    WVKACoreBase& core = *facade->GetCoreBase();
    facade->InvokeVKA_UI(0, nullptr, nullptr);
    facade->TrackFeatureUsage(L"Export");
    EXPECT_FALSE(core.IncrementLaunchCount(false));
    EXPECT_FALSE(core.SetResourceCenterSchedule({ScheduleRule::DaysAtStart, 7}));
    EXPECT_EQ(core.GetTokenReplacer()->ReplaceTokens(L"<DaysSinceFirstLaunch>|<DaysSinceLastLaunch>"), L"-1|");
    EXPECT_EQ(usersEntries(), before);
}

TEST(CoreTexts, AreCopiedWholeOrOnlyMeasured)
{
    const test::Product product;
    const test::Cores cores(product);
    const std::pair<int (IVKA_UIService::*)(wchar_t*, int*) const, std::wstring> cases[] = {
        {&IVKA_UIService::GetRegPathName, product.RegistryPath()},
        {&IVKA_UIService::GetInstallFolder, product.InstallFolder()},
        {&IVKA_UIService::GetLanguageFolder, product.LanguageFolder()},
        {&IVKA_UIService::GetLicenseName, product.license},
    };
    for (const auto& [get, text] : cases)
    {
        wchar_t buffer[MAX_PATH] = L"old";
        int length = MAX_PATH;
        EXPECT_EQ((cores.Main().*get)(nullptr, &length), kVkaBufferTooSmall);
        EXPECT_EQ(length, std::ssize(text));
        EXPECT_EQ((cores.Main().*get)(buffer, &length), kVkaBufferTooSmall);
        EXPECT_STREQ(buffer, L"old");
        ++length;
        EXPECT_EQ((cores.Main().*get)(buffer, &length), kVkaSuccess);
        EXPECT_EQ(buffer, text);
    }

    wchar_t title[8] = {};
    int length = 8;
    EXPECT_FALSE(cores.Main().GetProductTitle(title, &length));
    cores.Facade().SetProductTitle(L"Paint", nullptr);
    length = 8;
    EXPECT_TRUE(cores.Main().GetProductTitle(title, &length));
    EXPECT_STREQ(title, L"Paint");
}

TEST(CoreTexts, AUrlParameterBeginsTheQueryOrJoinsIt)
{
    CString url = L"http://host/page";
    AppendUrlParameter(url, L"a", L"1");
    AppendUrlParameter(url, L"b", L"2");
    EXPECT_EQ(url, L"http://host/page?a=1&b=2");
}

TEST(CorePolicy, ComesFromTheProductsFourFiles)
{
    const test::Product product;
    product.Install();
    const std::wstring workflow = product.CommonCache() + L"Workflow\\";
    test::WriteBytes(workflow + L"WorkflowMessages.xml",
                     "<wm:workflowmessages xmlns:wm='urn:nuvix:workflow-messages'><downloads>"
                     "<download name='message_policy' localpath='asset.xml'/></downloads></wm:workflowmessages>");
    WritePolicy(workflow + L"asset.xml", {"a", "b", "c", "d"}, "asset");
    WritePolicy(product.InstallFolder() + L"Message.policy", {"b", "c", "d"}, "product");
    WritePolicy(product.CommonDataFolder() + L"Message.policy", {"c", "d"}, "all");
    WritePolicy(product.UserDataFolder() + L"Message.policy", {"d"}, "user");

    const test::Cores cores(product);
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"a", L"asset"}, {L"b", L"product"}, {L"c", L"all"}, {L"d", L"user"}};
    for (const auto& [name, value] : cases)
        EXPECT_EQ(Option(cores.Facade(), name), value);
}

TEST(CorePolicy, IsWrittenForEveryProductInItsOwnFolder)
{
    const test::Product trace = test::Product::Second();
    trace.Install();
    trace.SetMachineValue(L"PolicyFolder", L"Suite\\<License>");
    test::Cores cores;
    WVKACoreBase& second = cores.Add(L"second", trace);

    EXPECT_TRUE(cores.Facade().SetMessagePolicyOption(L"mine", L"opt-out", false));
    EXPECT_TRUE(cores.Facade().SetMessagePolicyOption(L"ours", L"opt-in", true));
    EXPECT_EQ(Option(second, L"mine"), L"opt-out");

    const std::pair<std::wstring, const char*> files[] = {
        {test::Product().UserDataFolder(), "mine"},
        {test::Product().CommonDataFolder(), "ours"},
        {test::Path(L"AppData\\Suite\\TRC\\"), "mine"},
        {test::Path(L"ProgramData\\Suite\\TRC\\"), "ours"},
    };
    for (const auto& [folder, option] : files)
        EXPECT_NE(test::ReadBytes(folder + L"Message.policy").find(option), std::string::npos) << folder;
}

TEST(CoreSchedule, TheResourceCentreKeepsOneRuleUnderTheProductId)
{
    const test::Cores cores;
    const std::wstring base = test::Product().RegistryPath() + L"\\ResourceCenter\\NuvixReg";
    ScheduleIds ids{};
    PackFourCharFields(ids, "PT20", "PT20", "PT20");
    WVKAScheduleDataIter stored;
    stored.SetKeys(base.c_str(), ids);
    std::time_t lastLaunch = 0;

    ASSERT_TRUE(cores.Main().SetResourceCenterSchedule({ScheduleRule::LaunchesAtStart, 3}));
    EXPECT_EQ(stored.LoadScheduleBlob(), MakeTimeRecord(1, ScheduleRule::LaunchesAtStart, 3, {}, -1));
    EXPECT_FALSE(stored.GetLastLaunchTime(lastLaunch));

    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(cores.Main().SetResourceCenterSchedule({ScheduleRule::DaysAtStart, 7, ScheduleUnit::Days, 30}));
    EXPECT_EQ(stored.LoadScheduleBlob(), MakeTimeRecord(1, ScheduleRule::DaysAtStart, 7, ScheduleUnit::Days, 30));
    EXPECT_TRUE(stored.GetLastLaunchTime(lastLaunch));
    EXPECT_GE(lastLaunch, before);
}

TEST(CoreDownloads, NineProcessesAreKeptUntilTheCoreEnds)
{
    std::vector<HANDLE> handles;
    {
        const test::Cores cores;
        EXPECT_EQ(cores.Main().LaunchZIREXE(test::Path(L"nowhere\\").c_str(), L"", true), 0);
        EXPECT_EQ(cores.Facade().GetZIRHandle()[0], nullptr);

        test::recorder::SetExitCode(7);
        for (int launch = 0; launch < 10; ++launch)
            EXPECT_EQ(cores.Main().LaunchZIREXE(test::BuiltFile(L"").c_str(), L"-go", true), 7);
        EXPECT_EQ(test::recorder::CommandLines(), std::vector<std::wstring>(10, L"NuvixDownloadMgr -go"));

        const HANDLE* const list = cores.Facade().GetZIRHandle();
        EXPECT_EQ(list[9], nullptr);
        handles.assign(list, list + 9);
        EXPECT_TRUE(std::ranges::all_of(handles, IsOpen));
    }
    EXPECT_TRUE(std::ranges::none_of(handles, IsOpen));
}
