#include "tests/VKA_UI/windows/WindowFixture.h"

namespace test
{
namespace
{
constexpr unsigned kLaunch = 0, kExit = 1, kOther = 2;
constexpr unsigned kBoth = 0, kBubbles = 1, kPopups = 2;

class Push : public WindowFixture
{
protected:
    static Message Popup(int id, const char* trigger = "launch")
    {
        return News(id).With("pushdisplaytype", "Popup").With("pushpopupdisplaytrigger", trigger);
    }

    static Message Bubble(int id, const char* seconds = "600")
    {
        return News(id).Sized("300", "150").With("pushdisplaytype", "Bubble").With("duration", seconds);
    }

    // The ids of the messages that a host which shows them itself is offered.
    std::wstring Offered(unsigned trigger, unsigned mode, int result = 0)
    {
        RecordingSink& sink = Running().Sink();
        sink.showsPushMessages = true;
        const size_t before = sink.Calls().size();
        EXPECT_EQ(Running()->InvokePushMessage(trigger, mode, m_parent), result);

        std::wstring ids;
        for (size_t index = before; index < sink.Calls().size(); ++index)
            ids += sink.Calls()[index].at(std::wcslen(L"ShowPushMessage("));
        return ids;
    }
};

TEST_F(Push, TheTriggerAndTheModeChooseTheMessages)
{
    Engine& engine = Start({Popup(1, "EXIT"), Popup(2, "Launch"), Bubble(3), Popup(4), Bubble(5), News(6)});
    const struct
    {
        unsigned trigger;
        unsigned mode;
        std::wstring ids;
        int result = 0;
    } cases[] = {
        {kLaunch, kBoth, L"23"}, {kLaunch, kPopups, L"2"},   {kLaunch, kBubbles, L"3"}, {kExit, kBoth, L"1"},
        {kOther, kBoth, L"3"},   {kExit, kBubbles, L"", -1}, {kOther, kPopups, L""},    {kLaunch, 3, L"", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(engine->HasPushMessage(c.trigger, c.mode), !c.ids.empty());
        EXPECT_EQ(Offered(c.trigger, c.mode, c.result), c.ids);
    }
}

TEST_F(Push, OnlyShowingMovesAScheduleOn)
{
    Engine& engine =
        Start({Popup(1).With("pushdisplayscheduletype", "Days").With("pushdisplayscheduleinterval", "65536"),
               Popup(2).With("pushdisplayscheduleinterval", "2")});
    for (const std::wstring expected : {L"1", L"2", L"", L"2"})
    {
        EXPECT_EQ(engine->HasPushMessage(kLaunch, kPopups), !expected.empty());
        EXPECT_EQ(Offered(kLaunch, kPopups), expected);
    }
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, m_product.RegistryPath() + L"\\msg\\2"));
}

TEST_F(Push, AnUpdateThatInstallsItselfIsNotAnnounced)
{
    Engine& engine = Start({Popup(1).With("type", "Update")});
    const struct
    {
        const wchar_t* policy;
        const wchar_t* runSilent;
        bool announced;
    } cases[] = {
        {L"opt-in", L"", false},  {L"opt-in", L"1", false}, {L"opt-in", L"0", true},
        {L"OPT-OUT", L"1", true}, {L"disable", L"", true},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(engine->SetPolicyOption(L"auto_update", c.policy, false));
        SetString(HKEY_CURRENT_USER, L"SOFTWARE\\nuvix\\ZIR\\2.0\\msg\\1", L"RunSilent", c.runSilent);
        EXPECT_EQ(engine->HasPushMessage(kLaunch, kPopups), c.announced) << &c - cases;
    }
}

TEST_F(Push, APopupIsModalAndCanBeDismissedForGood)
{
    Engine& engine = Start({Popup(1).Sized("100", "150").Detail("<html><body/></html>").Sized("400", "")});
    const int result = Drive([&] { return engine->InvokePushMessage(kLaunch, kPopups, m_parent); },
                             [&] {
                                 const Page page = Loaded(L"Push.htm");
                                 Loaded(L"1/detail.htm");
                                 EXPECT_EQ(Query(page), L"?msgid=1&width=400&height=150&dnd=1&dsptype=popup");
                                 EXPECT_EQ(ClientSize(page.Window()), std::pair(400, 220));
                                 EXPECT_EQ(Title(page), L"News 1");
                                 EXPECT_FALSE(IsWindowEnabled(m_parent));
                                 EXPECT_FALSE(IsTopmost(page.Window()));
                                 page.Click(L"never");
                             });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(engine.Sink().Calls(), Lines{L"ShowPushMessage(1, 2, 400, 150, 1)"});
    EXPECT_TRUE(engine->GetActivityTotal(L"1", L"Push", L"View"));
    EXPECT_FALSE(engine->HasPushMessage(kLaunch, kPopups));
}

TEST_F(Push, WithoutItsPageAPopupEndsAtOnce)
{
    RemoveAsset("pushmsg");
    EXPECT_EQ(Start({Popup(1)})->InvokePushMessage(kLaunch, kPopups, m_parent), 0);
    EXPECT_TRUE(IsWindowEnabled(m_parent));
}

TEST_F(Push, ABubbleSitsInItsCornerOnAThreadOfItsOwnUntilReleaseEndsIt)
{
    Engine& engine = Start({Bubble(1).With("pushdonotshowmeoption", "absent")});
    const std::weak_ptr<CMessagingSystem> object = engine->KeepAlive();
    EXPECT_EQ(engine->InvokePushMessage(kLaunch, kBubbles, m_parent), 0);

    const Page page = Loaded(L"Push.htm");
    const HWND window = page.Window();
    EXPECT_NE(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    EXPECT_EQ(Query(page), L"?msgid=1&width=300&height=150&dnd=0&dsptype=bubble");
    EXPECT_EQ(ClientSize(window), std::pair(300, 220));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(IsTopmost(window));
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_EQ(Bounds(window).right, area.right - (area.right - area.left) / 20);
    EXPECT_EQ(Bounds(window).bottom, area.bottom - (area.bottom - area.top) / 20);

    // Also while its script has a dialog open.
    page.Run(L"setTimeout(function () { external.ShowMessageArchive(); }, 0)");
    Loaded(L"MsgArchive.htm");
    engine.Release();
    EXPECT_TRUE(WaitUntil([&] { return object.expired(); }));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(m_parent));
}

TEST_F(Push, ABubbleTimesOutAndOnlyThenGivesWayToTheNext)
{
    const auto once = [](Message bubble) {
        return bubble.With("pushdisplayscheduletype", "days").With("pushdisplayscheduleinterval", "1");
    };
    Engine& engine = Start({once(Bubble(1, "2").With("pushbubbledelay", "1")), once(Bubble(2))});
    engine->InvokePushMessage(kLaunch, kBubbles, m_parent);
    EXPECT_EQ(engine->InvokePushMessage(kLaunch, kBubbles, m_parent), 0);
    EXPECT_EQ(engine.Sink().Calls(), Lines{L"ShowPushMessage(1, 1, 300, 150, 1)"});

    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(m_parent); }));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(m_parent); }));
    EXPECT_TRUE(WaitUntil([&] { return Offered(kLaunch, kBubbles) == L"2"; }));
}

TEST_F(Push, ReleaseCutsABubblesDelayShort)
{
    Engine& engine = Start({Bubble(1).With("pushbubbledelay", "99999999999")});
    const std::weak_ptr<CMessagingSystem> object = engine->KeepAlive();
    engine->InvokePushMessage(kOther, kBoth, m_parent);
    engine.Release();
    EXPECT_TRUE(WaitUntil([&] { return object.expired(); }));
    EXPECT_FALSE(Logged("Push.htm"));
}
} // namespace
} // namespace test
