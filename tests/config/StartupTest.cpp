#include "tests/config/Product.h"

#include <objbase.h>

namespace
{
using Startup = Product;
using VersionTexts = RegisteredProduct;

constexpr int kApplicationResult = 42;

bool HasCom()
{
    APTTYPE apartment{};
    APTTYPEQUALIFIER qualifier{};
    return SUCCEEDED(CoGetApartmentType(&apartment, &qualifier));
}

template <typename Call>
CString Thrown(Call call)
{
    try
    {
        call();
        return L"nothing";
    }
    catch (const CString& text)
    {
        return text;
    }
}

std::string TrueQueries(const IAppStartup& startup)
{
    const std::pair<const char*, bool> queries[] = {
        {"automation", startup.IsAutomation()}, {"embedding", startup.IsEmbedding()},
        {"com", startup.IsCOMAutomation()},     {"full", startup.IsPrintFull()},
        {"abb", startup.IsPrintABB()},          {"exit", startup.IsPrintAndExit()},
        {"nosplash", startup.IsNoSplash()},     {"dde", startup.IsDDE()},
        {"user", startup.IsUserMode()},         {"noaction", startup.StartupInitialActionDisabled()},
    };
    std::string names;
    for (const auto& [name, holds] : queries)
        names += holds ? (names.empty() ? "" : " ") + std::string(name) : "";
    return names;
}

TEST_F(Startup, SwitchesDecideTheQueries)
{
    const std::pair<std::wstring, const char*> cases[] = {
        {L"/Automation", "automation"},
        {L"/Automation -embedding", "automation com"},
        {L"/Embedding", "embedding"},
        {L"/Print a.nvx", "full exit"},
        {L"/p", "abb exit"},
        {L"/NoUI", "nosplash"},
        {L"/NoSplash /DDE /NoStartupInitialAction", "nosplash dde user noaction"},
        {L"", "user"},
    };
    for (auto [commandLine, expected] : cases)
    {
        EXPECT_EQ(m_startup.Run(commandLine.data(), false), kApplicationResult);
        EXPECT_EQ(TrueQueries(m_startup), expected);
        EXPECT_FALSE(HasCom());
    }
}

TEST_F(Startup, TheWinMainFormKeepsItsHandlesAndSetsTheResourceFolders)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HINSTANCE previous = GetModuleHandleW(L"kernel32");
    wchar_t commandLine[] = L"/DDE";
    {
        WinAppStartup startup(m_host);
        EXPECT_TRUE(HasCom());
        EXPECT_EQ(startup.GetCmdLine(), nullptr);
        EXPECT_EQ(startup.Run(instance, previous, commandLine, SW_SHOW), kApplicationResult);

        EXPECT_TRUE(startup.IsDDE());
        EXPECT_EQ(startup.GetHInstance(), instance);
        EXPECT_EQ(startup.GetPrevHInstance(), previous);
        EXPECT_EQ(startup.GetCmdShow(), -1);
        EXPECT_EQ(startup.GetCmdLine(), commandLine);
        EXPECT_EQ(&ApplicationInfo::Settings(), &m_host);
        EXPECT_FALSE(startup.HasSplashScreen());
        EXPECT_EQ(startup.SplashScreen().GetSplashScreenHwnd(), nullptr);
    }
    EXPECT_FALSE(HasCom());
    EXPECT_EQ(GetModuleHandleW(L"TestApplication.dll"), nullptr);

    const auto folders = Framework::Resources::GetResourceDirectories();
    EXPECT_EQ(folders.languageData, At(L"Suite\\Languages\\EN\\Data\\"));
    EXPECT_EQ(folders.programs, At(L"Suite\\Programs64\\"));
    EXPECT_EQ(folders.icons, At(L"Suite\\Data\\Icons"));
}

TEST_F(Startup, TheJoinedArgumentsOutliveRun)
{
    const char* arguments[] = {"app.exe", "", "/NoSplash", nullptr, "drawing.nvx"};
    EXPECT_EQ(m_startup.Run(5, arguments), kApplicationResult);
    const CString reusesFreedMemory = L"###############################";
    EXPECT_STREQ(m_startup.GetCmdLine(), L"app.exe /NoSplash drawing.nvx");
    EXPECT_TRUE(m_startup.IsNoSplash());
}

TEST_F(Startup, AnApplicationThatCannotBeRunIsReportedToTheHost)
{
    Host missing(L"NoSuchApplication.dll");
    EXPECT_EQ(WinAppStartup(missing).Run(nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(BaseAppStartup(missing).Run(0, nullptr), -1);

    Host withoutEntry(L"version.dll");
    const CString expected = L"Unable to run the application dll";
    EXPECT_EQ(Thrown([&] { WinAppStartup(withoutEntry).Run(nullptr, nullptr, nullptr, 0); }), expected);
    EXPECT_EQ(Thrown([&] { BaseAppStartup(withoutEntry).Run(0, nullptr); }), expected);
    EXPECT_FALSE(HasCom());
}

TEST_F(Startup, AskingForAnObjectThatIsNotThereThrows)
{
    const CString expected = L"No application start-up object is registered";
    EXPECT_FALSE(ApplicationInfo::IsInitialized());
    EXPECT_EQ(Thrown(ApplicationInfo::AppStartup), expected);
    EXPECT_EQ(Thrown(ApplicationInfo::Settings), expected);

    BaseAppStartup(m_host).Run(0, nullptr);
    EXPECT_TRUE(ApplicationInfo::IsInitialized());
    EXPECT_EQ(Thrown(ApplicationInfo::Settings), expected);

    Register();
    std::make_unique<BaseAppStartup>(m_host).reset();
    EXPECT_EQ(&ApplicationInfo::AppStartup(), &m_startup);
}

TEST_F(Startup, TheLibraryUnloadsAfterAnApplicationThatLeftItsProvider)
{
    // A second copy of the library, since this program holds the first for good.
    ASSERT_TRUE(CopyFileW(At(L"Suite\\Programs64\\NvxConfig.dll"), At(L"Second.dll"), TRUE));
    const HMODULE library = LoadLibraryW(At(L"Second.dll"));
    const auto inject = reinterpret_cast<decltype(&NvxConfig::InjectDependencies)>(
        reinterpret_cast<void*>(GetProcAddress(library, "_ZN9NvxConfig18InjectDependenciesENS_18NvxUtlDependenciesE")));
    ASSERT_NE(inject, nullptr);

    const auto captured = std::make_shared<int>();
    inject({[captured](CString&) { return 0; }});
    inject({[captured](CString&) { return 1; }});
    FreeLibrary(library);
    EXPECT_EQ(GetModuleHandleW(L"Second.dll"), nullptr);
    EXPECT_EQ(captured.use_count(), 2) << "a replaced provider is destroyed, and the last one is not touched";
}

TEST_F(Startup, TheShutdownFlagIsShared)
{
    EXPECT_FALSE(ApplicationInfo::AppShutdown().IsShuttingDown());
    ApplicationInfo::AppShutdown().SetShuttingDown(true);
    EXPECT_TRUE(ApplicationInfo::AppShutdown().IsShuttingDown());
}

TEST_F(VersionTexts, AreKeptOnceTheyCanBeMade)
{
    IResources& resources = ApplicationInfo::Resources();
    SetStrings("cd781691-5ad2-402a-82e1-8d35714aee99 = a slip: %s");
    EXPECT_STREQ(resources.GetVersionTextA(true), L"");

    SetStrings("cd781691-5ad2-402a-82e1-8d35714aee99 = %d.%d.%d.%03d\nb13f9428-7845-49ec-b21a-46be7232cc10 = X%d");
    EXPECT_STREQ(resources.GetVersionTextA(false), L"X1");
    EXPECT_STREQ(resources.GetVersionTextB(true), L"5.0.0.008");

    SetStrings("");
    EXPECT_STREQ(resources.GetVersionTextA(true), L"1.2.3.004");
    EXPECT_STREQ(resources.GetVersionTextB(false), L"X5");
}

TEST_F(VersionTexts, MayBeAskedForWhileTheHostGivesItsNumbers)
{
    // As a host may do that derives one version from the other.
    struct Derived : Host
    {
        void GetVersionNumbersB(int& first, int&, int&, int&) const override
        {
            first = ApplicationInfo::Resources().GetVersionTextA(false)[1] - L'0';
        }
    } host;
    BaseAppStartup startup(host);
    SetAppInfo(startup, host);
    SetStrings("cd781691-5ad2-402a-82e1-8d35714aee99 = %d.%d.%d.%d\nb13f9428-7845-49ec-b21a-46be7232cc10 = X%d");
    EXPECT_STREQ(ApplicationInfo::Resources().GetVersionTextB(true), L"1.0.0.0");
}

TEST_F(VersionTexts, TheUpdateLevelNamesWhatIsInstalled)
{
    SetStrings("725e917f-0eb2-43a1-a01d-90c324119c1e = %s %s and %s %s\ne170e09d-78ed-42f0-a22b-f7bffc3e6b56 = %s: %s\n"
               "bf3f39b1-91bd-4d74-b382-e202bc7d41d1 = Pack\n2bcef936-f6aa-46bd-8a95-81566743eca3 = Patch");
    EXPECT_EQ(ApplicationInfo::Resources().GetUpdateLevelText(), L"");

    const struct
    {
        const wchar_t *servicePack, *hotPatch, *text;
    } cases[] = {
        {L"2", L"", L"Pack: 2"},
        {L"", L"7", L"Patch: 7"},
        {L"2", L"%s", L"Pack 2 and Patch %s"},
    };
    for (const auto& c : cases)
    {
        test::SetString(HKEY_LOCAL_MACHINE, kProductKey, L"SP", c.servicePack);
        test::SetString(HKEY_LOCAL_MACHINE, kProductKey, L"HP", c.hotPatch);
        EXPECT_EQ(ApplicationInfo::Resources().GetUpdateLevelText(), c.text);
    }
}
} // namespace
