// What a core asks of its UI object, and makes of the user's answers.
#include "tests/support/fixtures/Cores.h"
#include "tests/support/Printers.h"
#include "VKA_UI/windows/VKAMFCUI.h"

namespace
{
// The UI object, with a user who has decided beforehand.
struct DecidedUI : WVKAMFCUI
{
    bool ShowLicenceDlg(const wchar_t* agreementFile, AutoUpdateChoice& choice, HWND, bool showChoice) override
    {
        ++shown;
        file = agreementFile;
        offered = std::exchange(choice, picks.value_or(choice));
        choiceShown = showChoice;
        return accepts;
    }
    int ShowWizard(WizardKind, INT_PTR& modalResult, WVKACoreBase*, HWND, const WizardStart&) override
    {
        return Run(modalResult);
    }
    int ShowVKADialog(const wchar_t*, INT_PTR& modalResult, WVKACoreBase*, HWND) override { return Run(modalResult); }
    int VKAHtmlBrowse(const wchar_t*, unsigned, unsigned, INT_PTR& modalResult, WVKACoreBase*, HWND) override
    {
        return Run(modalResult);
    }
    int Run(INT_PTR& modalResult) const
    {
        modalResult = closesWith.value_or(modalResult);
        return kPageResult;
    }

    static constexpr int kPageResult = 77;
    bool accepts = true;
    std::optional<AutoUpdateChoice> picks;
    std::optional<INT_PTR> closesWith;

    int shown = 0;
    std::wstring file;
    AutoUpdateChoice offered{};
    bool choiceShown = false;
};

struct CoreWindows : testing::Test
{
    CoreWindows()
    {
        product.Install();
        cores.Facade().CreateSecondaryCore(kKey, test::InitValues(product), ui);
    }

    WVKACoreBase& Core() const { return *cores.Map().FindCore(kKey); }
    int ShowAgreement() const { return cores.Facade().ShowLicenseAgreement(kKey, nullptr); }

    static constexpr const wchar_t* kKey = L"second";
    const test::Product product = test::Product::Second();
    test::Cores cores;
    DecidedUI* const ui = new DecidedUI; // the core's
};
} // namespace

TEST_F(CoreWindows, TheAgreementIsShownUntilItIsAccepted)
{
    ui->accepts = false;
    ui->picks = AutoUpdateChoice::OptOut;
    EXPECT_EQ(ShowAgreement(), kVkaCancelled);
    EXPECT_EQ(ui->file, product.LanguageFolder() + L"License.txt");
    EXPECT_EQ(Core().GetMsgPolicyStore()->GetValue(L"auto_update"), L"");

    ui->accepts = true;
    EXPECT_EQ(ShowAgreement(), kVkaSuccess);
    EXPECT_EQ(ShowAgreement(), kVkaSuccess);
    EXPECT_EQ(ui->shown, 2);
    EXPECT_EQ(test::GetDword(HKEY_CURRENT_USER, product.RegistryPath(), L"ShowEULA"), 0U);
}

TEST_F(CoreWindows, ASuiteMayShareOneAgreementAndWaiveIt)
{
    const std::wstring suite = L"Software\\Nuvix\\Suite";
    product.SetMachineValue(L"EULARegistry", suite);
    test::SetString(HKEY_LOCAL_MACHINE, suite, L"EULA", L"C:\\Suite\\Terms.rtf");
    test::SetDword(HKEY_LOCAL_MACHINE, suite, L"ShowEULA", 0);
    EXPECT_EQ(ShowAgreement(), kVkaSuccess);
    EXPECT_EQ(ui->shown, 0);

    test::SetDword(HKEY_LOCAL_MACHINE, suite, L"ShowEULA", 1);
    EXPECT_EQ(ShowAgreement(), kVkaSuccess);
    EXPECT_EQ(ui->file, L"C:\\Suite\\Terms.rtf");
    EXPECT_EQ(test::GetDword(HKEY_CURRENT_USER, suite, L"ShowEULA"), 0U);
}

TEST_F(CoreWindows, ThePolicyDecidesHowTheAgreementAsksAboutUpdates)
{
    using enum AutoUpdateChoice;
    const struct
    {
        const wchar_t* option;
        const wchar_t* checkbox;
        AutoUpdateChoice offered;
        bool shown;
        AutoUpdateChoice picked;
        const wchar_t* stored;
    } cases[] = {
        {L"", L"", OptIn, true, OptOut, L"opt-out"},
        {L"Opt-Out", L"", OptOut, true, OptIn, L"opt-in"},
        {L"other", L"", OptIn, true, NotAsked, L"other"},
        {L"DISABLE", L"", NotAsked, false, OptIn, L"DISABLE"},
        {L"opt-out", L"Hidden", OptOut, false, OptIn, L"opt-out"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        test::SetDword(HKEY_CURRENT_USER, product.RegistryPath(), L"ShowEULA", 1);
        Core().SetMessagePolicyOption(L"auto_update", c.option, false);
        Core().SetMessagePolicyOption(L"auto_update_checkbox", c.checkbox, false);
        ui->picks = c.picked;

        EXPECT_EQ(ShowAgreement(), kVkaSuccess);
        EXPECT_EQ(ui->offered, c.offered);
        EXPECT_EQ(ui->choiceShown, c.shown);
        EXPECT_EQ(Core().GetMsgPolicyStore()->GetValue(L"auto_update"), c.stored);
    }
}

TEST_F(CoreWindows, AWindowThatSetsNoResultCountsAsCancelled)
{
    const std::pair<std::optional<INT_PTR>, int> cases[] = {
        {std::nullopt, kVkaCancelled}, {IDCANCEL, kVkaCancelled}, {IDOK, DecidedUI::kPageResult}};
    for (const auto& [closesWith, result] : cases)
    {
        ui->closesWith = closesWith;
        INT_PTR modalResult = 0;
        EXPECT_EQ(cores.Facade().ShowVKADialog(kKey, L"page", &modalResult, nullptr), result);
        EXPECT_EQ(modalResult, closesWith.value_or(IDCANCEL));
        EXPECT_EQ(cores.Facade().VKAHtmlBrowse(kKey, L"page", 0, 0, nullptr), result);
        EXPECT_EQ(cores.Facade().ShowWizard(WizardKind::Setup, kKey, nullptr), result);
        EXPECT_EQ(cores.Map().ShowWizardForProduct(WizardKind::Setup, L"trc", nullptr), result);
    }
    EXPECT_EQ(cores.Map().ShowWizardForProduct(WizardKind::Setup, kKey, nullptr), kVkaFailure);
}

TEST_F(CoreWindows, AProductWithoutItsResourcesShowsNothing)
{
    EXPECT_EQ(cores.Facade().ShowLicenseAgreement(nullptr, nullptr), kVkaCancelled);
    EXPECT_EQ(cores.Facade().GetUIBase()->GetWizardKind(), WizardKind::None);
    EXPECT_EQ(cores.Facade().ShowWizard(WizardKind::TermsOfService, nullptr, nullptr), kVkaCancelled);
    EXPECT_EQ(cores.Facade().GetUIBase()->GetWizardKind(), WizardKind::TermsOfService);
}
