#include "tests/VKA_UI/windows/WindowFixture.h"

namespace test
{
namespace
{
class Archive : public WindowFixture
{
protected:
    // Shows the dialog, takes the steps on its page, and closes it.
    int Visit(const std::function<void(const Page&)>& steps, const wchar_t* category = nullptr,
              const wchar_t* ids = nullptr, const wchar_t* title = nullptr)
    {
        Engine& engine = Running();
        return Drive([&] { return engine->ShowArchiveDialog(m_parent, category, ids, title); },
                     [&] {
                         const Page page = Loaded(L"MsgArchive.htm");
                         steps(page);
                         PressCloseBox(page);
                     });
    }
};

TEST_F(Archive, ItsSizeFollowsTheFirstBodiesThatDeclareOne)
{
    using Declared = std::vector<std::pair<const char*, const char*>>;
    Declared onlyTheTwentyFirst(20, {"", ""});
    onlyTheTwentyFirst.emplace_back("300", "200");
    const struct
    {
        Declared bodies;
        std::pair<int, int> area;
    } cases[] = {
        {{}, {422, 246}},
        {{{"300", "10"}, {"", "200"}, {"100", "100"}}, {642, 256}},
        {{{"", ""}, {"100", "20"}}, {242, 76}},
        {{{"300", "19"}}, {422, 246}},
        {{{"-300", "99999999999999999999"}}, {422, 246}},
        {onlyTheTwentyFirst, {422, 246}},
    };
    for (const auto& c : cases)
    {
        Messages messages;
        for (const auto& [width, height] : c.bodies)
            messages.push_back(News(static_cast<int>(messages.size())).Sized(width, height));
        Start(messages).Data().LoadMessageList();
        Visit([&](const Page& page) { EXPECT_EQ(ClientSize(page.Window()), c.area) << &c - cases; });
    }
}

TEST_F(Archive, TheIdsGoBeforeTheCategoryAndBothStay)
{
    Start({News(1), News(2).With("category", "Tips"), News(3)});
    const auto expect = [](const wchar_t* query, const wchar_t* list, const wchar_t* caption) {
        return [=](const Page& page) {
            EXPECT_EQ(Query(page), query);
            EXPECT_EQ(page.Text(L"list"), list);
            EXPECT_EQ(Title(page), caption);
        };
    };
    Visit(expect(L"", L"News 1News 2News 3", L"Paint Pro"));
    Visit(expect(L"?Category=Tips", L"News 2", L"Our tips"), L"Tips", nullptr, L"Our tips");
    Visit(expect(L"?MsgIDList=3,1", L"News 3News 1", L"Paint Pro"), nullptr, L"3,1");
    Visit(expect(L"?Category=Tips", L"News 2", L"Paint Pro"), nullptr, L"");
}

TEST_F(Archive, ItStaysWhereTheUserHasPutIt)
{
    Start({News(1), News(2)});
    Visit([](const Page& page) {
        SetWindowPos(page.Window(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        page.Click(L"row-2");
        Loaded(L"2/body.htm");
        EXPECT_EQ(Bounds(page.Window()).left, 30);
    });
}

TEST_F(Archive, WhileItIsOpenTheHostHearsNeitherOfViewsNorOfClosing)
{
    Engine& engine = Start({News(1), News(2)});
    engine->CreateMessageCenterWindow(&kArea, m_parent);
    const Page center = Loaded(L"MsgCenter.htm");
    engine->SetMsgRotation(false);

    Drive([&] { center.Click(L"archive"); },
          [&] {
              const Page archive = Loaded(L"MsgArchive.htm");
              EXPECT_FALSE(IsWindowEnabled(m_parent));
              archive.Run(L"external.ShowMessageArchive()"); // A second one would keep this from returning.
              archive.Click(L"row-2");
              archive.Click(L"close");
          });
    EXPECT_TRUE(IsWindowEnabled(m_parent));
    EXPECT_TRUE(engine->GetActivityTotal(L"2", L"Center", L"View"));
    center.Run(L"external.CloseWindow('after')");
    EXPECT_EQ(engine.Sink().Calls(),
              (Lines{L"OnMessageDisplayed(1)", L"ShowArchive()", L"ShowArchive()", L"CloseWindow(after)"}));
}

TEST_F(Archive, TheHostMayShowItsOwn)
{
    Running().Sink().showsArchive = 5;
    EXPECT_EQ(Running()->ShowArchiveDialog(m_parent, nullptr, nullptr, nullptr), 5);
}
} // namespace
} // namespace test
