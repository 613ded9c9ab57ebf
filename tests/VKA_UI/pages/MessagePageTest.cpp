#include "nvxvka/schedule/VKAScheduleDataIter.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Offline.h"
#include "tests/support/Wait.h"
#include "tests/VKA_UI/pages/PageFixture.h"

namespace
{
constexpr wchar_t kPaused[] = L"rotate(false)";
constexpr wchar_t kResumed[] = L"rotate(false) rotate(true)";
constexpr wchar_t kCompleted[] = L"rotate(false) completed() rotate(true)";

struct MessagePage : test::PageFixture
{
    bool Counted(const std::wstring& id, const wchar_t* action) const
    {
        return m_engine->GetActivityTotal(id.c_str(), L"Center", action);
    }

    // The host destroys the window and releases the engine, when it is told something that begins like this.
    void GiveUpEverythingAt(const std::wstring& call, const std::wstring& command)
    {
        const std::weak_ptr<test::PageWindow> window = m_window;
        m_engine.Sink().during = [&](const std::wstring& line) {
            if (!line.starts_with(call))
                return;
            std::exchange(m_window, nullptr)->DestroyWindow();
            m_engine.Release();
        };
        m_page->Follow(L"vkacmd://" + command);
        EXPECT_TRUE(test::WaitUntil([&] { return window.expired(); }));
    }
};

TEST_F(MessagePage, PausesItsRotationAroundACommand)
{
    Open<CVKAMessagePage>();
    Expect({
        {L"StoreParam?a=1", {.script = kCompleted}},
        {L"Continue", {0, IDOK, kCompleted}},
        {L"Next", {.script = kResumed}},
        {L"AddTrackingData", {.script = kResumed}},
        {L"ShowMsgDetail", {.script = kResumed}},
        {L"NoSuchCommand", {}},
        {L"Cancel", {.script = kCompleted, .host = Box(Text(IDS_CONFIRM_CANCEL), 0x124)}},
    });
    m_engine.Sink().handlesCommands = true;
    Expect({{L"Continue", {.script = kPaused}}});
}

TEST_F(MessagePage, CountsClicksOnLinksAlsoWhenTheHostFollowsThem)
{
    Open<CVKAMessagePage>();
    m_engine.Sink().handlesCommands = true;
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"Browse?url=a", true},
        {L"FullBrowse?url=a&addtrack=maybe", true},
        {L"ShowMsgDetail", true},
        {L"Browse?url=a&addtrack=no", false},
        {L"Browse?url=a&addtrack=FALSE", false},
        {L"StoreParam?addtrack=yes", false},
    };
    int number = 0;
    for (const auto& [command, counted] : cases)
    {
        const std::wstring id = std::to_wstring(++number);
        m_page->Run(L"shownId = '" + id + L"'");
        Give(command);
        EXPECT_EQ(Counted(id, L"Click"), counted) << command;
    }

    m_withOffers = true;
    m_page->Run(L"shownId = 99");
    EXPECT_EQ(Give(L"Browse").host, test::Lines{L"OnCommand(Browse, , )"});
    EXPECT_FALSE(Counted(L"99", L"Click"));
}

TEST_F(MessagePage, RecordsThePagesOwnEvents)
{
    Open<CVKAMessagePage>();
    Give(L"AddTrackingData?action=Hover");
    Give(L"AddTrackingData?action=Print&msgid=8");
    EXPECT_TRUE(Counted(L"7", L"Hover"));
    EXPECT_TRUE(Counted(L"8", L"Print"));
    EXPECT_FALSE(Counted(L"7", L"Print"));
}

// The host hears of a link as the message's, and once more as the page's when that is about to follow it.
TEST_F(MessagePage, OffersLinksWithTheirTokensReplaced)
{
    Open<CVKAMessagePage>();
    m_withOffers = true;
    const test::Offline offline;
    const std::wstring server = test::RefusingUrl();
    const std::wstring warning = Box(Text(IDS_NO_CONNECTION), MB_ICONWARNING).front();

    const std::wstring offer = L"OnCommand(Browse, url=" + server + L"Paint/PNT, ";
    EXPECT_EQ(Give(L"Browse?url=" + server + L"<AppContext>/<License>").host,
              (test::Lines{offer + L"7)", offer + L")", warning}));

    m_page->Run(L"detailUrl = '" + server + L"detail'");
    EXPECT_EQ(Give(L"ShowMsgDetail?width=700").host,
              (test::Lines{L"OnCommand(ShowMsgDetail, width=700, 7)", L"OnCommand(Browse, url=" + server + L"detail, )",
                           warning}));
}

TEST_F(MessagePage, TheArchiveClosesWithoutAQuestion)
{
    Open<CMsgArchivePage>();
    m_withOffers = true;
    m_engine.Sink().handlesCommands = true;
    Expect({
        {L"Cancel?return=5", {0, IDOK}},
        {L"Continue", {.script = kPaused, .host = {L"OnCommand(Continue, , 7)"}}},
    });
}

TEST_F(MessagePage, TheResourceCentreSetsItsSchedule)
{
    ScheduleIds ids{};
    PackFourCharFields(ids, "PT20", "PT20", "PT20");
    WVKAScheduleDataIter stored;
    stored.SetKeys((test::Product().RegistryPath() + L"\\ResourceCenter\\NuvixReg").c_str(), ids);

    Open<CResourceCenterPage>();
    m_withOffers = true;
    const struct
    {
        const wchar_t* command;
        ScheduleRule rule;
        int interval;
    } cases[] = {
        {L"SetSchedule?numdays=7&condition=yes", ScheduleRule::DaysAtStart, 7},
        {L"SetSchedule", ScheduleRule::DaysAtStart, 7},
        {L"SetSchedule?numdays=0", ScheduleRule::DaysAtStart, 0},
        {L"SetSchedule?numdays=65537", ScheduleRule::DaysAtStart, 32767},
        {L"SetSchedule?numdays=-3", ScheduleRule::Delay, -1},
        {L"StartRCMoveWindow", ScheduleRule::Delay, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Give(c.command), test::Outcome{}) << c.command;
        EXPECT_EQ(stored.LoadScheduleBlob(), MakeTimeRecord(1, c.rule, c.interval, ScheduleUnit::Days, -1))
            << c.command;
    }
}

TEST_F(MessagePage, TheResourceCentreCallsScriptInItsMainDocument)
{
    WritePage({}, L"inner.htm");
    Open<CResourceCenterPage>(WritePage("<iframe src='inner.htm'></iframe>"));
    EXPECT_EQ(Give(L"CallScriptFunc?funcname=note", test::WaitForPage(L"inner.htm")).script,
              L"rotate(false) note() completed() rotate(true)");
}

TEST_F(MessagePage, OneFromTheEnginesFactoryCountsNothing)
{
    Open();
    const Owned<CVKAMessagePage> page(m_engine->CreateMessagePage(m_window.get()));
    page->SetCommandSink(&m_engine.Sink());
    page->OnBeforeNavigate({nullptr, L"vkacmd://FullBrowse?a=<License>", {}});
    EXPECT_EQ(m_engine.Sink().Calls(), test::Lines(2, L"OnCommand(FullBrowse, a=<License>, )"));
    EXPECT_EQ(TakeScriptCalls(*m_page), kCompleted);
    EXPECT_FALSE(m_engine->GetActivityTotal(L"7", L"", L"Click"));

    page->OnBeforeNavigate({nullptr, L"vkacmd://validate?param=/productmanifest", {}});
    EXPECT_EQ(page->GetResult(), 0);
}

TEST_F(MessagePage, ACommandEndsWhereItsWindowIsDestroyed)
{
    Open<CVKAMessagePage>();
    GiveUpEverythingAt(L"OnCommand", L"SetCookie?late=1");
    EXPECT_EQ(m_engine.Sink().Calls(), test::Lines{L"OnCommand(SetCookie, late=1, 7)"});
    EXPECT_EQ(ServerData(L"late"), std::nullopt);
}

TEST_F(MessagePage, AHandlerSurvivesTheEndOfWindowAndEngine)
{
    Open<CVKAMessagePage>();
    GiveUpEverythingAt(L"ShowMessageBox", L"signinuser?closewindow=yes");
    EXPECT_EQ(m_engine.Sink().Calls().size(), 3U);
}

TEST(MessagePageAlone, NeedsNeitherDialogNorEngine)
{
    CResourceCenterPage page(nullptr, nullptr, nullptr, nullptr, {});
    const std::pair<std::wstring, bool> cases[] = {
        {L"CheckForUpdates", true}, {L"StartRCMoveWindow", true},      {L"LaunchMsgPrivacyDialog", true},
        {L"ShowMsgDetail", false},  {L"SetSchedule?numdays=1", false}, {L"AddTrackingData?action=a", false},
    };
    for (const auto& [command, handled] : cases)
        EXPECT_EQ(page.OnVKACommand(ParseVkaCommandURL(L"vkacmd://" + command), nullptr), handled) << command;
}
} // namespace
