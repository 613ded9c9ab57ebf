// How a page's commands and its script reach these dialogs.
#include "tests/support/MessageServer.h"
#include "tests/VKA_UI/pages/PageFixture.h"

using namespace test;

namespace
{
class PageEntries : public PageFixture
{
protected:
    PageEntries()
    {
        for (const wchar_t* name : {L"OptInOut.htm", L"CheckForUpdates.htm", L"NoUpdates.htm"})
            Product().WriteLanguageFile(std::wstring(L"VKAUI\\") + name, "<html><body/></html>");
    }

    static std::function<void()> Closing(const wchar_t* page)
    {
        return [page] { WaitForPage(page).Follow(L"vkacmd://Continue"); };
    }
};
} // namespace

TEST_F(PageEntries, OpenTheOptInDialog)
{
    Open<CVKAMessagePage>();
    EXPECT_EQ(Drive([&] { return Give(L"LaunchMsgPrivacyDialog"); }, Closing(L"OptInOut.htm")),
              (Outcome{-1, {}, L"rotate(false) completed() rotate(true)", {L"ShowOptInOut()"}}));
    Drive([&] { m_page->Run(L"external.ShowMessagePreferenceUI()"); }, Closing(L"OptInOut.htm"));
    EXPECT_EQ(m_engine.Sink().Calls().back(), L"ShowOptInOut()");
}

TEST_F(PageEntries, CheckForUpdatesAndAskAfterAJob)
{
    MessageServer server;
    server.Serve();
    Open<CResourceCenterPage>();
    Drive([&] { Give(L"CheckForUpdates"); }, Closing(L"NoUpdates.htm"));
    EXPECT_EQ(server.Requests().size(), 1U);

    server.SetMessages({Message("77").With("type", "Update")});
    m_engine.Sink().showsArchive = 1;
    EXPECT_EQ(m_page->Run(L"external.CheckForUpdates()"), L"true");

    SetDword(HKEY_CURRENT_USER, Product().RegistryPath() + L"\\ZIR\\PendingJobs\\77", L"state", 2);
    EXPECT_EQ(m_page->Run(L"external.GetDownloadJobStatus('77') + ' ' + external.GetDownloadJobStatus('78')"), L"2 -1");
}
