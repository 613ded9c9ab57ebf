#include "tests/support/HttpServer.h"
#include "tests/VKA_UI/wizard/DialogFixture.h"

namespace
{
constexpr char kSilentPage[] = "<html><head><title>Confirm your address</title></head><body/></html>";

struct GenericDialog : test::DialogFixture
{
    int Show(
        const std::wstring& page, const std::function<void()>& user = [] {})
    {
        WVKACoreBase& core = Running().Main();
        return test::Drive([&] { return core.GetUIBase()->ShowVKADialog(page.c_str(), m_modalResult, &core, nullptr); },
                           user);
    }

    INT_PTR m_modalResult = 0;
};

TEST_F(GenericDialog, ShowsAPageOfTheWorkflowFolderOrOfTheWeb)
{
    test::HttpServer server;
    server.On("/confirm", {.body = kSilentPage});
    test::WriteBytes(WorkflowFile(L"account\\confirm.htm"), kSilentPage);
    for (const std::wstring& page : {std::wstring(L"account/confirm.htm"), server.Url("/confirm")})
    {
        const int result = Show(page + L"?for=<License>", [] {
            const test::Page content = Loaded(L"?for=PNT");
            EXPECT_EQ(Title(content), L"Confirm your address");
            EXPECT_TRUE(IsWindowVisible(content.Window()));
            content.Follow(L"vkacmd://Cancel?confirm=no&return=42");
        });
        EXPECT_EQ(result, 42);
        EXPECT_EQ(m_modalResult, 42);
    }
}

TEST_F(GenericDialog, HasNoWorkflowAndDoesNotWaitForItsPage)
{
    test::WriteBytes(WorkflowFile(L"confirm.htm"), kSilentPage);
    const int result = Show(L"confirm.htm", [] {
        const test::Page content = Loaded(L"confirm.htm");
        Tick(content);
        for (const wchar_t* command : {L"Next", L"Previous", L"SetSequence?name=setup", L"SetLastSequence",
                                       L"AddTrackingData?id=a&name=b&value=c", L"FrameLoaded"})
            Give(content, command);
        EXPECT_EQ(content.Run(L"document.title"), L"Confirm your address");
        content.Follow(L"vkacmd://Continue");
    });
    EXPECT_EQ(result, kVkaSuccess);
    EXPECT_EQ(m_modalResult, IDOK);
    EXPECT_TRUE(Running().Data().IsOnline());
}

TEST_F(GenericDialog, EndsWhenItsContainerNeverReports)
{
    SetPageTimeout(50);
    test::WriteBytes(WorkflowFile(L"ui\\genericcontainer.htm"), "<html><body/></html>");
    EXPECT_EQ(Show(L"confirm.htm"), kVkaNotShown);
    EXPECT_EQ(m_modalResult, IDCANCEL);
}

TEST_F(GenericDialog, AndTheOthersSayWhatIsMissing)
{
    WVKACoreBase& core = Running().Main();
    const ComPtr<IVKA_UIBase> ui = CreateUIObject();
    AutoUpdateChoice choice = AutoUpdateChoice::OptIn;
    EXPECT_FALSE(ui->ShowLicenceDlg(L"", choice, nullptr, true));
    EXPECT_EQ(ui->ShowWizard(WizardKind::Setup, m_modalResult, &core, nullptr, {}), kVkaNotShown);
    EXPECT_EQ(ui->ShowVKADialog(L"page.htm", m_modalResult, nullptr, nullptr), kVkaSystemError);
    EXPECT_EQ(ui->ShowVKADialog(L"page.htm", m_modalResult, &core, nullptr), kVkaNotShown);

    ASSERT_TRUE(ui->Initialize(m_product.LanguageFolder().c_str(), test::Product::kResourceModule, nullptr));
    EXPECT_EQ(ui->ShowWizard(WizardKind::Setup, m_modalResult, &core, nullptr, {}), kVkaSystemError);
    EXPECT_EQ(m_modalResult, 0);
}
} // namespace
