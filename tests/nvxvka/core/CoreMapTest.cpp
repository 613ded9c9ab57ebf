// Making cores through the facade, and which of them an operation reaches.
#include "tests/dimsgux/store/MarkedMessageData.h"
#include "tests/support/EngineLog.h"
#include "tests/support/fixtures/Cores.h"
#include "tests/support/Printers.h"

#include <thread>

namespace
{
struct EditorData : MarkedMessageData
{
    void RefreshProductManifest() override { ++refreshes; }
    WStringEx GetAppContext() override { return L"Editor"; }
    bool IsOnline() override { return true; }

    int refreshes = 0;
};

test::Product Licensed(const wchar_t* license) { return {.name = license, .license = license}; }

ULONG References(IVKA_UIBase* ui)
{
    ui->AddRef();
    return ui->Release();
}
} // namespace

TEST(CoreFacade, HasNothingToOfferUntilItIsInitialised)
{
    const test::Product product;
    product.Install();
    const Owned<CVKAPrivilegeCore> facade = CVKAPrivilegeCore::Create();
    wchar_t buffer[32] = L"<License>";
    int length = 32;

    EXPECT_FALSE(facade->GetEngine() || facade->GetCoreBase() || facade->GetUIBase() || facade->GetMsgPolicyStore());
    EXPECT_TRUE(facade->GetCoreTable().empty());
    EXPECT_FALSE(facade->ReplaceTokens(buffer, &length, nullptr));
    EXPECT_FALSE(facade->AddSecondaryCore(L"second", test::InitValues(product)));
    EXPECT_FALSE(facade->SetMessagePolicyOption(L"option", L"value", false));
    EXPECT_EQ(facade->SetLanguage(L"de"), kVkaFailure);
    EXPECT_EQ(facade->SignInUser(L"user", L"password", nullptr), kVkaFailure);
    EXPECT_EQ(facade->GetZIRHandle(), nullptr);

    ASSERT_TRUE(facade->Initialize(test::InitValues(product)));
    const WVKACoreBase* const first = facade->GetCoreBase();
    EXPECT_TRUE(facade->Initialize(test::InitValues(test::Product::Second())));
    EXPECT_EQ(facade->GetCoreBase(), first);
    EXPECT_EQ(first->LicenseName(), L"PNT");
    EXPECT_NE(test::EngineLog().find("VKA version : 13.0.0.358"), std::string::npos);
}

TEST(CoreFacade, TakesMissingFoldersFromTheProgramAndTheLibrary)
{
    const Owned<CVKAPrivilegeCore> facade = CVKAPrivilegeCore::Create();
    ASSERT_TRUE(facade->Initialize({.languageFolder = L"de", .resourceModule = L"Absent.dll"}));

    const WVKACoreBase& core = *facade->GetCoreBase();
    EXPECT_EQ(core.InstallFolder(), CString(test::BuiltFile(L"")));
    EXPECT_EQ(core.LanguageFolder(), CString(test::BuiltFile(L"de\\")));
    EXPECT_EQ(core.LanguageCode(), L"en");
    EXPECT_FALSE(facade->GetUIBase()->GetResourceModule());
    EXPECT_NE(test::EngineLog().find("de\\Absent.dll cannot found"), std::string::npos);
}

TEST(CoreFacade, ARuntimeCoreSharesTheMainCoresLanguageFolderAndResources)
{
    const test::Product paint;
    const test::Product trace = test::Product::Second();
    paint.Install();
    paint.InstallResources();
    trace.Install();
    const test::Cores cores(paint);

    const test::InitValues own(trace);
    RuntimeCoreValues values{.installFolder = own.installFolder, .registryPath = own.registryPath};
    EXPECT_FALSE(cores.Facade().AddSecondaryCoreRT(L"second", values));
    EXPECT_TRUE(cores.Facade().GetCoreTable().empty());

    values.dataFileName = own.dataFileName;
    ASSERT_TRUE(cores.Facade().AddSecondaryCoreRT(L"second", values));
    const WVKACoreBase& core = *cores.Map().FindCore(L"second");
    EXPECT_EQ(cores.Expand(L"<License>|<IsProduct>|<FeatureID>|<LangPath>", L"second"),
              L"TRC|0|second|" + paint.LanguageFolder());
    EXPECT_EQ(core.InstallFolder(), CString(trace.InstallFolder()));
    ASSERT_TRUE(core.GetUIBase()->GetResourceModule());
    EXPECT_EQ(core.GetUIBase()->GetResourceModule(), cores.Facade().GetUIBase()->GetResourceModule());
}

TEST(CoreFacade, AKeyGetsOneCoreAndItsUIObjectIsCounted)
{
    test::Cores cores;
    const test::InitValues values(test::Product::Second());
    EXPECT_FALSE(cores.Facade().AddSecondaryCore(L"", values));
    EXPECT_FALSE(cores.Facade().AddSecondaryCore(nullptr, values));
    EXPECT_FALSE(cores.Facade().CreateSecondaryCore(L"second", values, nullptr));

    const ComPtr<IVKA_UIBase> taken = CreateUIObject();
    const ComPtr<IVKA_UIBase> spare = CreateUIObject();
    EXPECT_TRUE(cores.Facade().CreateSecondaryCore(L"second", values, taken));
    EXPECT_TRUE(cores.Facade().CreateSecondaryCore(L"second", values, spare));
    ASSERT_EQ(cores.Facade().GetCoreTable().size(), 1U);
    EXPECT_EQ(cores.Map().FindCore(L"second")->GetUIBase(), static_cast<IVKA_UIBase*>(taken));
    EXPECT_EQ(References(taken), 2U);
    EXPECT_EQ(References(spare), 1U);
}

TEST(CoreFacade, TheCoresOutliveReleaseOnlyForWhoeverKeepsThemAlive)
{
    const test::Product product;
    product.Install();
    product.InstallResources();
    EditorData data;
    std::shared_ptr<CVKAPrivilegeCore> kept;
    {
        test::Cores cores(product);
        cores.Facade().GetUIBase()->SetMessageData(&data);
        EXPECT_TRUE(cores.Add(L"second").GetUIBase()->IsOnline());
        kept = cores.Facade().KeepAlive();
    }

    for (WVKACoreBase* core : kept->GetEngine()->GetAllCores())
    {
        int code = 0;
        EXPECT_EQ(core->GetUIBase()->GetMessageData(), nullptr);
        EXPECT_FALSE(core->GetUIBase()->IsOnline());
        EXPECT_EQ(core->SignInUser(L"user", L"password", &code), kVkaFailure);
        EXPECT_EQ(code, 1015);
    }
    EXPECT_TRUE(GetModuleHandleW(test::Product::kResourceModule));
    std::thread([&] { kept.reset(); }).join();
    EXPECT_FALSE(GetModuleHandleW(test::Product::kResourceModule));
}

TEST(CoreRouting, TokensGoByLicenceNameFirstAndThenByKey)
{
    test::Cores cores;
    cores.Add(L"second");
    cores.Add(L"pnt", Licensed(L"HIDDEN"));
    cores.Add(L"ten", Licensed(L"ABCDEFGHIJ"));
    cores.Add(L"eleven", Licensed(L"KLMNOPQRSTU"));

    const std::pair<const wchar_t*, std::wstring> cases[] = {
        {nullptr, L"PNT"},
        {L"", L"PNT"},
        {L"pnt", L"PNT"},
        {L"trc", L"TRC"},
        {L"second", L"TRC"},
        {L"abcdefghij-and-more", L"ABCDEFGHIJ"},
        {L"eleven", L"KLMNOPQRSTU"},
        {L"KLMNOPQRSTU", L"<License>"},
        {L"Second", L"<License>"},
        {L"TRCX", L"<License>"},
    };
    for (const auto& [key, expected] : cases)
    {
        wchar_t buffer[32] = L"<License>";
        int length = 32;
        EXPECT_EQ(cores.Facade().ReplaceTokens(buffer, &length, key), expected != L"<License>") << key;
        EXPECT_EQ(buffer, expected) << key;
    }
}

TEST(CoreRouting, OtherOperationsNeedTheExactKey)
{
    test::Cores cores;
    cores.Add(L"second");
    IVKACore& facade = cores.Facade();
    wchar_t buffer[16] = {};
    int length = 16;
    for (const wchar_t* key : {L"Second", L"TRC"})
    {
        for (const int result :
             {facade.SetProductTitle(L"title", key), facade.InvokeVKA_UI(2, key, nullptr),
              facade.ShowLicenseAgreement(key, nullptr), facade.ShowWizard(WizardKind::Setup, key, nullptr),
              facade.VKAHtmlBrowse(key, L"page", 0, 0, nullptr), facade.ShowVKADialog(key, L"page", nullptr, nullptr),
              facade.SetParentCore(nullptr, key), cores.Map().GetProductId(buffer, &length, key)})
            EXPECT_EQ(result, kVkaNoSuchCore) << key;
    }
    EXPECT_EQ(cores.Map().GetProductId(buffer, &length, L"second"), kVkaSuccess);
    EXPECT_STREQ(buffer, L"TR07X64");
}

TEST(CoreRouting, FindsTheCoreOfALicenceAndASource)
{
    test::Cores cores;
    const WVKACoreBase& second = cores.Add(L"second");
    const WVKACoreMap& map = cores.Map();
    EXPECT_EQ(map.FindCoreByLicenseAndSource(L"PNT", L"1001"), &cores.Main());
    EXPECT_EQ(map.FindCoreByLicenseAndSource(L"TRC", L"2002"), &second);
    EXPECT_FALSE(map.FindCoreByLicenseAndSource(L"trc", L"2002"));
    EXPECT_FALSE(map.FindCoreByLicenseAndSource(L"TRC", L"1001"));
    EXPECT_FALSE(map.FindCoreByLicenseAndSource(L"TRC", nullptr));
}

TEST(CoreRouting, AMapWithoutAMainCoreReportsNoSuccess)
{
    const Owned<WVKACoreMap> map = CreateVKACoreMap();
    EXPECT_FALSE(map->AuthenticateProfile({.userId = L"user", .password = L"password"}, nullptr));
    EXPECT_EQ(map->SignInUser(L"user", L"password", nullptr), kVkaFailure);
    EXPECT_EQ(map->ReportTermsAccepted(), kVkaFailure);
    EXPECT_EQ(map->RejectTermsOfService(), kVkaFailure);
    EXPECT_EQ(map->CreateAccount({}), kVkaFailure);
    EXPECT_EQ(map->TrackFeatureUsage(L"Export"), kVkaNoSuchCore);
    EXPECT_FALSE(map->SetMessagePolicyOption(L"option", L"value", false));
    EXPECT_FALSE(map->CreateSecondaryCore(L"second", {}, CreateUIObject()));
}

TEST(CoreRouting, ALanguageReachesEveryProductThatWasInstalledWithoutOne)
{
    test::Product paint{.language = L""};
    test::Product trace = test::Product::Second();
    trace.language = L"FR";
    EditorData data;
    test::Cores cores(paint);
    cores.Add(L"second", trace);
    cores.Add(L"third", {.name = L"Third", .language = L""});
    cores.Facade().GetUIBase()->SetMessageData(&data);

    EXPECT_EQ(cores.Facade().SetLanguage(L"DE"), kVkaSuccess);
    EXPECT_EQ(cores.Expand(L"<LangCode>"), L"de");
    EXPECT_EQ(cores.Expand(L"<LangCode>", L"second"), L"fr");
    EXPECT_EQ(cores.Expand(L"<LangCode>", L"third"), L"de");
    EXPECT_EQ(data.refreshes, 1);

    paint.language = L"de";
    EXPECT_EQ(cores.Main().GetMessageStorageInfo()->GetMessagesFolder(true), CString(paint.UserCache(2) + L"Messages"));
    EXPECT_EQ(cores.Main().GetMessageWorkflow()->GetBasePath(), CString(paint.CommonCache() + L"Workflow"));
}

TEST(CoreRouting, FeaturesAreCountedForTheMainProductUnderTheApplicationsName)
{
    EditorData data;
    test::Cores cores;
    cores.Add(L"second");
    EXPECT_EQ(cores.Facade().TrackFeatureUsage(L"Export"), kVkaSuccess);
    cores.Facade().GetUIBase()->SetMessageData(&data);
    cores.Facade().TrackFeatureUsage(L"Export");
    cores.Facade().TrackFeatureUsage(L"Export");

    const std::wstring store = test::Product().RegistryPath() + L"\\featureusg";
    EXPECT_EQ(test::GetDword(HKEY_CURRENT_USER, store, L"Export"), 1U);
    EXPECT_EQ(test::GetDword(HKEY_CURRENT_USER, store, L"Editor_Export"), 2U);
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, test::Product::Second().RegistryPath() + L"\\featureusg"));
}

TEST(CoreRouting, WorkersSeeWholeCoresWhileTheHostAddsMoreAndChangesTheLanguage)
{
    test::Cores cores({.language = L""});
    std::atomic<int> faults = 0;
    std::atomic<int> rounds = 0;
    const auto work = [&](const std::stop_token& stop) {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        for (; !stop.stop_requested(); ++rounds)
        {
            for (const auto& [key, core] : cores.Facade().GetCoreTable())
                faults += core->GetTokenReplacer()->ReplaceTokens(L"<FeatureID><IsProduct>") != key + L"0";

            WVKACoreBase& main = cores.Main();
            main.InitMessageStorage();
            const WStringEx text = main.GetTokenReplacer()->ReplaceTokens(L"<LangCode><ProfileID>");
            faults += text != L"en" && text != L"de";
            faults += main.GetMsgPolicyStore()->GetValue(L"option") != L"value";
        }
        CoUninitialize();
    };
    ASSERT_TRUE(cores.Facade().SetMessagePolicyOption(L"option", L"value", false));
    {
        const std::jthread first(work);
        const std::jthread second(work);
        for (int number = 0; number < 12 || rounds < 12; ++number)
        {
            cores.Add(std::to_wstring(number % 12).c_str());
            cores.Facade().SetLanguage(number % 2 ? L"en" : L"de");
            cores.Facade().SetMessagePolicyOption(L"option", L"value", false);
        }
        cores.Facade().SetLanguage(L"de");
    }

    EXPECT_EQ(faults, 0);
    EXPECT_EQ(cores.Main().GetMessageWorkflow()->GetBasePath(),
              CString(test::Product{.language = L"de"}.CommonCache() + L"Workflow"));
}
