#include "Addresses.h"
#include "tests/support/fixtures/Cores.h"
#include "tests/support/Printers.h"

#include <algorithm>
#include <regex>

namespace
{
std::wstring WorkflowUrl(const std::wstring& cache)
{
    std::wstring url = L"file:///" + cache + L"Workflow";
    std::ranges::replace(url, L'\\', L'/');
    return url;
}

std::wstring ComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = std::size(name);
    GetComputerNameW(name, &size);
    return name;
}
} // namespace

TEST(CoreTokens, OfAMainAndASecondaryCore)
{
    const test::Product paint;
    test::Product trace = test::Product::Second();
    trace.language = L"de";
    paint.Install();
    trace.Install();
    paint.SetUserValue(L"ibrtrackingid", L"paint's");
    trace.SetUserValue(L"ibrtrackingid", L"trace's");
    test::SetDword(HKEY_CURRENT_USER, paint.RegistryPath(), L"totallaunchcount", 41);
    test::WriteBytes(trace.UserCache(2) + L"Workflow\\page.htm", "");

    test::Cores cores(paint);
    cores.Add(L"second", trace).SetServerDataValue(L"lupid", L"7");
    cores.Facade().SetProductTitle(L"Nuvix Paint", nullptr);
    cores.Facade().SetProductTitle(L"Nuvix Trace", L"second");

    const struct
    {
        std::wstring token;
        std::wstring main;
        std::wstring secondary;
    } cases[] = {
        {L"<ProductTitle>", L"Nuvix Paint", L"Nuvix Trace"},
        {L"<License>", L"PNT", L"TRC"},
        {L"<productid>", L"PT20X64", L"TR07X64"},
        {L"<FeatureID>", L"", L"second"},
        {L"<IsProduct>", L"1", L"0"},
        {L"<SourceID>", L"1001", L"2002"},
        {L"<ParentSourceID>", L"1001", L"1001"},
        {L"<Version>", L"20.1.0.300", L"7.2.0.41"},
        {L"<MajorVersion>", L"20", L"7"},
        {L"<MajorandMinorVersion>", L"20.1", L"7.2"},
        {L"<LangCode>", L"en", L"de"},
        {L"<LangPath>", paint.LanguageFolder(), trace.LanguageFolder()},
        {L"<storage>", WorkflowUrl(paint.CommonCache()), WorkflowUrl(trace.UserCache(2))},
        {L"<TotalLaunchCount>", L"41", L"0"},
        {L"<DaysSinceFirstLaunch>", L"0", L"-1"},
        {L"<DaysSinceLastLaunch>", L"0", L"-1"},
        {L"<RuntimeEvent>", L"4", L"4"},
        {L"<Trigger>", L"-1", L"-1"},
        {L"<ibrtrackingid>", L"paint's", L"paint's"},
        {L"<NuvixComServer>", Addresses::kWebSite, Addresses::kWebSite},
        {L"<MachineID>", ComputerName(), ComputerName()},
        {L"<SubscriptionID>", L"", L""},
        {L"<ProfileID><UserID><companyname><usernickname>", L"", L""},
        {L"<EmailStatus> <userscore> <TOSDaysRemaining>", L"0 0 0", L"0 0 0"},
        {L"<tosacceptedVersion> <toscurrentVersion> <tosaccepted>", L"0 0 1", L"0 0 1"},
        {L"<BRIXCUSTID><AppContext>", L"", L""},
        {L"<NoSuchToken>", L"<NoSuchToken>", L"<NoSuchToken>"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(cores.Expand(c.token), c.main) << c.token;
        EXPECT_EQ(cores.Expand(c.token, L"second"), c.secondary) << c.token;
    }

    // The registry decides the order of the server data.
    EXPECT_EQ(cores.Expand(L"<SVRCKS>"), L"vkaversion=13.0.0.358");
    EXPECT_NE(cores.Expand(L"<SVRCKS>", L"second").find(L"lupid=7"), std::wstring::npos);
    EXPECT_TRUE(std::regex_match(cores.Expand(L"<OSVersion>"), std::wregex(LR"([1-9]\d*\.\d+)")));
}

TEST(CoreTokens, VersionsAreCutAtTheirDots)
{
    const test::Cores cores;
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"12.0.1.300", L"12|12.0"}, {L"12.5", L"12|12.5"}, {L"12", L"12|12"}, {L".5.1", L".5.1|.5.1"}, {L"", L"|"},
    };
    for (const auto& [version, cut] : cases)
    {
        test::Product().SetMachineValue(L"version", version);
        EXPECT_EQ(cores.Expand(L"<MajorVersion>|<MajorandMinorVersion>"), cut) << version;
    }
}

TEST(CoreTokens, TheUsersWebSiteComesBeforeTheMachines)
{
    const test::Cores cores;
    test::Product().SetMachineValue(L"NuvixComServerURL", L"https://machine.example");
    EXPECT_EQ(cores.Expand(L"<NuvixComServer>"), L"https://machine.example");
    test::Product().SetUserValue(L"NuvixComServerURL", L"https://user.example");
    EXPECT_EQ(cores.Expand(L"<NuvixComServer>"), L"https://user.example");
}

TEST(CoreTokens, TheRestAreAskedOfTheProductsPlugIns)
{
    const test::Product product;
    product.Install();
    test::WriteBytes(product.InstallFolder() + L"Tokens.dll",
                     test::ReadBytes(test::BuiltFile(L"FirstTokenPlugIn.dll")));
    test::SetString(HKEY_LOCAL_MACHINE, product.RegistryPath() + L"\\TokenPlugIns", L"DllName", L"Tokens.dll");

    test::Cores cores(product);
    cores.Add(L"second");
    EXPECT_EQ(cores.Expand(L"<BRIXCUSTID>"), L"first:PNT:25");
    EXPECT_EQ(cores.Expand(L"<BRIXCUSTID>", L"second"), L"");
}

TEST(CoreTokens, AResultThatDoesNotFitLeavesTheBufferAlone)
{
    const test::Cores cores;
    wchar_t buffer[16] = L"<Version>";
    int length = 10;
    EXPECT_FALSE(cores.Facade().ReplaceTokens(buffer, &length, nullptr));
    EXPECT_STREQ(buffer, L"<Version>");
    EXPECT_EQ(length, 10);

    ++length;
    EXPECT_TRUE(cores.Facade().ReplaceTokens(buffer, &length, nullptr));
    EXPECT_STREQ(buffer, L"20.1.0.300");
    EXPECT_FALSE(cores.Facade().ReplaceTokens(nullptr, &length, nullptr));
    EXPECT_FALSE(cores.Facade().ReplaceTokens(buffer, nullptr, nullptr));
}

TEST(CoreTokens, AKeyedCoreWithoutItsParentDoesNotAskItself)
{
    test::Cores cores;
    cores.Add(L"second");
    ASSERT_EQ(cores.Facade().SetParentCore(nullptr, L"second"), kVkaSuccess);
    EXPECT_EQ(cores.Expand(L"<IsProduct>|<ParentSourceID>|<ProfileID>", L"second"), L"1|2002|");
    EXPECT_EQ(cores.Expand(L"<ProfileID>"), L"");
}
