/*
 * Opens the licence dialog on its real pages and checks what is left behind once it ends: the
 * return code, the ShowEULA value in the registry and the auto-update policy. The call that opens
 * the dialog does not return until the dialog is closed, so a test hands Drive that call together
 * with a second function that plays the user. Calls made without Drive have nobody to click, and
 * so also show that no dialog waits for an answer.
 */
#include "tests/VKA_UI/wizard/DialogFixture.h"

namespace
{
struct Licence : test::DialogFixture
{
    int ShowAgreement(const std::function<void(const test::Page&)>& user)
    {
        CVKAPrivilegeCore& core = Running().Core();
        return test::Drive([&] { return core.ShowLicenseAgreement(nullptr, nullptr); },
                           [&] { user(Loaded(L"eula_container.htm")); });
    }

    // No value and a stored 0 are different answers here: nullopt means that nothing was written,
    // 0 that the agreement was accepted.
    std::optional<DWORD> ShowEula() const
    {
        return test::GetDword(HKEY_CURRENT_USER, m_product.RegistryPath(), L"ShowEULA");
    }

    std::wstring AutoUpdatePolicy()
    {
        return Running().Main().GetMsgPolicyStore()->GetValue(L"auto_update").GetString();
    }
};

TEST_F(Licence, OnceAcceptedItKeepsTheChoiceAndIsNotShownAgain)
{
    const int result = ShowAgreement([](const test::Page& dialog) {
        EXPECT_EQ(Title(dialog), L"Paint Pro");
        EXPECT_EQ(test::WaitForPage(L"eula_content.htm").Window(), dialog.Window());
        dialog.Click(L"autoupdates");
        dialog.Click(L"accept");
    });
    EXPECT_EQ(result, kVkaSuccess);
    EXPECT_EQ(ShowEula(), 0U);
    EXPECT_EQ(AutoUpdatePolicy(), L"opt-out");
    // Without a user to press a button, this returns only because the stored acceptance is found
    // first.
    EXPECT_EQ(Running().Core().ShowLicenseAgreement(nullptr, nullptr), kVkaSuccess);
}

TEST_F(Licence, DecliningKeepsNothing)
{
    // The policy is read beforehand because both rounds are compared with it; the first one also
    // clicks the box, so a choice kept by mistake would show.
    const std::wstring policy = AutoUpdatePolicy();
    const auto decline = [](const test::Page& dialog) {
        dialog.Click(L"autoupdates");
        dialog.Click(L"vkabtncancel");
    };
    EXPECT_EQ(ShowAgreement(decline), kVkaCancelled);
    EXPECT_EQ(ShowAgreement(PressCloseBox), kVkaCancelled);
    EXPECT_EQ(ShowEula(), std::nullopt);
    EXPECT_EQ(AutoUpdatePolicy(), policy);
}

TEST_F(Licence, TheBoxCountsOnlyWhenTheUserWasAsked)
{
    using enum AutoUpdateChoice;
    // In the first row the user starts at OptOut, the box is shown empty, the page stores true and
    // the choice becomes OptIn. The third row stores another key and changes nothing. NotAsked
    // survives a stored true, and with showChoice off so does OptIn a stored false.
    const struct
    {
        AutoUpdateChoice before;
        bool showChoice;
        const wchar_t* query;
        const wchar_t* stored;
        AutoUpdateChoice after;
    } cases[] = {
        {OptOut, true, L"?showpolicy=1&autodownload=0", L"autoupdateschbx=true", OptIn},
        {OptIn, true, L"?showpolicy=1&autodownload=1", L"autoupdateschbx=FALSE", OptOut},
        {OptOut, true, L"?showpolicy=1&autodownload=0", L"other=true", OptOut},
        {NotAsked, true, L"?showpolicy=1&autodownload=0", L"autoupdateschbx=true", NotAsked},
        {OptIn, false, L"?showpolicy=0&autodownload=1", L"autoupdateschbx=false", OptIn},
    };
    IVKA_UIBase& ui = UI();
    for (const auto& c : cases)
    {
        AutoUpdateChoice choice = c.before;
        EXPECT_TRUE(test::Drive([&] { return ui.ShowLicenceDlg(L"", choice, nullptr, c.showChoice); },
                                [&] {
                                    const test::Page dialog = Loaded(L"eula_container.htm");
                                    EXPECT_EQ(dialog.Run(L"location.search"), c.query);
                                    EXPECT_EQ(dialog.Run(L"document.getElementById('autoupdates').checked"),
                                              c.before == OptIn ? L"true" : L"false");
                                    // The command is given directly, so that a row can send FALSE
                                    // in capitals or another key, which a click could not do.
                                    Give(dialog, L"StoreParam?" + std::wstring(c.stored));
                                    dialog.Click(L"accept");
                                }));
        EXPECT_EQ(choice, c.after) << test::Narrow(c.query) << test::Narrow(c.stored);
    }
}

TEST_F(Licence, ShowsTheProductsFileWhenTheAssetCannotBeRead)
{
    // With this page gone, the file named by the product's EULA value has to take its place.
    ASSERT_TRUE(DeleteFileW(WorkflowFile(L"ui\\eula_content.htm").c_str()));
    m_product.SetMachineValue(L"EULA", L"Own.htm");
    m_product.WriteLanguageFile(L"Own.htm", "<html><body id='text'>Our own terms</body></html>");
    ShowAgreement([](const test::Page& dialog) {
        EXPECT_EQ(test::WaitForPage(L"Own.htm").Text(L"text"), L"Our own terms");
        dialog.Click(L"accept");
    });
}

TEST_F(Licence, IsNotAcceptedWithoutItsPage)
{
    RemoveAsset("eula_container");
    // A missing page counts as a refusal, and ShowEULA stays unwritten, so no acceptance is
    // recorded that the user never gave.
    EXPECT_EQ(Running().Core().ShowLicenseAgreement(nullptr, nullptr), kVkaCancelled);
    EXPECT_EQ(ShowEula(), std::nullopt);
}
} // namespace
