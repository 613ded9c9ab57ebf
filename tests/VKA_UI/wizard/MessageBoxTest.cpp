/*
 * Checks the message box that is drawn as a page: how the Windows type flags reach it in its
 * query, which button id comes back, and how the text is shown. The parent window is disabled
 * while the box is up and must be enabled again however the call ends. A host that shows message
 * boxes itself gets the question instead, and its answer is passed on.
 */
#include "tests/support/HostWindow.h"
#include "tests/VKA_UI/wizard/DialogFixture.h"

namespace
{
struct HtmlMessageBox : test::DialogFixture
{
    int Show(const wchar_t* text, UINT type, const std::function<void(const test::Page&)>& user)
    {
        IVKA_UIBase& ui = UI();
        return test::Drive([&] { return ui.ShowMessageBox(m_parent, text, L"A caption", type); },
                           [&] { user(Loaded(L"messagebox.htm")); });
    }

    const HWND m_parent = test::MakeWindow();
};

TEST_F(HtmlMessageBox, AnswersTheButtonThatWasPressed)
{
    // The second row traces the flags: MB_YESNO is 4, MB_ICONWARNING is 0x30 and gives icontype 3,
    // MB_DEFBUTTON2 is 0x100 and gives defaultbutton 1. MB_YESNOCANCEL and MB_OKCANCEL both arrive
    // as buttontype 0. The last row has no button and uses the close box, which answers IDNO.
    const struct
    {
        UINT type;
        const wchar_t* query;
        const wchar_t* button;
        int answer;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION, L"?buttontype=4&icontype=2&defaultbutton=0", L"yes", IDYES},
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, L"?buttontype=4&icontype=3&defaultbutton=1", L"no", IDNO},
        {MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON3, L"?buttontype=0&icontype=0&defaultbutton=2", L"ok", IDOK},
        {MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON4, L"?buttontype=0&icontype=4&defaultbutton=3", nullptr, IDNO},
    };
    for (const auto& c : cases)
    {
        const int answer = Show(L"Text", c.type, [&](const test::Page& box) {
            EXPECT_EQ(box.Run(L"location.search"), c.query);
            EXPECT_EQ(Title(box), L"A caption");
            EXPECT_EQ(test::ClientSize(box.Window()), std::pair(400, 160));
            EXPECT_EQ(box.Run(L"element('ok').style.display"), (c.type & MB_TYPEMASK) == MB_YESNO ? L"none" : L"");
            EXPECT_TRUE(IsWindowVisible(box.Window()));
            EXPECT_FALSE(IsWindowEnabled(m_parent));
            if (c.button)
                box.Click(c.button);
            else
                PressCloseBox(box);
        });
        EXPECT_EQ(answer, c.answer) << c.type;
        EXPECT_TRUE(IsWindowEnabled(m_parent));
    }
}

TEST_F(HtmlMessageBox, ShowsItsTextAsTextWithLineBreaks)
{
    Show(L"It's <b>caf\u00e9</b> &amp;\n\n<img src='x' onerror='run()'/>", MB_OK, [](const test::Page& box) {
        box.Run(L"var content = document.getElementById('message_content');"
                L"function count(tag) { return content.getElementsByTagName(tag).length; }");
        // The two line feeds become two br elements within one paragraph, while the b and img of
        // the text stay plain characters and create no elements.
        EXPECT_EQ(box.Run(L"[count('p'), count('br'), count('b'), count('img')].join()"), L"1,2,0,0");
        // innerText gives the br elements back as line breaks, so these are removed before
        // comparing.
        EXPECT_EQ(box.Run(L"content.innerText.replace(/[\\r\\n]/g, '')"),
                  L"It's <b>caf\u00e9</b> &amp;<img src='x' onerror='run()'/>");
        box.Click(L"ok");
    });
}

TEST_F(HtmlMessageBox, IsLeftToAHostThatShowsIt)
{
    // A yes/no box has no Retry button, so this answer can come only from the host.
    Running().Sink().messageBoxButton = IDRETRY;
    EXPECT_EQ(UI().ShowMessageBox(m_parent, L"100%s sure?", nullptr, MB_YESNO), IDRETRY);
    EXPECT_EQ(Running().Sink().Calls(), test::RecordingSink::Lines{L"ShowMessageBox(100%s sure?, , 4)"});
    // The %s has to reach the log as it stands; used as a format it would ask for an argument that
    // nobody passed.
    EXPECT_TRUE(Logged("100%s sure?"));
}

TEST_F(HtmlMessageBox, FailsAtOnceWithoutItsPage)
{
    RemoveAsset("messagebox");
    // The result is -1, which is no button's id, so a caller can tell failure from an answer.
    EXPECT_EQ(UI().ShowMessageBox(m_parent, L"Text", L"A caption", MB_OK), -1);
    EXPECT_TRUE(IsWindowEnabled(m_parent));
}
} // namespace
