// The dialog's reach into its page: data, elements and script.
#include "tests/VKA_UI/browser/TestDialog.h"

using namespace test;

namespace
{
class DialogWithFrame : public testing::Test
{
protected:
    DialogWithFrame()
    {
        WritePage(L"Frame.htm", R"(<p id="both">frame</p><p id="inner">inner</p>
            <script>function where() { return "frame"; } function onlyInFrame() { return "found"; }</script>)");
        WritePage(L"Main.htm", R"(<p id="both">main</p><iframe name="Content" src="Frame.htm"></iframe>
            <p id="vka_data">From: data</p><p id="vka_data_override">From: override</p>
            <form id="options"><input name="box" id="first" type="checkbox"/></form>
            <form id="Options"><input name="box" id="last" type="checkbox"/></form>
            <script>
                function where() { return "main"; }
                function describe(value) { return arguments.length + typeof value; }
                function fail() { throw 1; }
            </script>)");
    }

    std::wstring Call(const wchar_t* function, const VARIANT* argument = nullptr)
    {
        Variant result;
        return SUCCEEDED(dialog.CallScript(function, argument, &result)) ? VariantToText(result) : L"failed";
    }

    BrowserStandIn browser;
    TestDialog dialog{Path(L"Main.htm")};
};
} // namespace

TEST(PageData, IsPairsUpToTheFirstEmptyValue)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* a;
        const wchar_t* b;
    } cases[] = {
        {L"a: 500,400 b: no", L"500,400", L"no"},
        {L"\r\n a :1   b:2\r\n", L"1", L"2"},
        {L"a:1 a:x:y", L"x:y", L""},
        {L"a:1 c:\t b:2", L"1", L""},
        {L"a:1 b:", L"1", L""},
        {L"no pairs", L"", L""},
    };
    TestDialog dialog(L"");
    for (const auto& c : cases)
    {
        dialog.ParseDialogParameters(c.text);
        EXPECT_STREQ(dialog.GetPageData(L"a"), c.a) << Narrow(c.text);
        EXPECT_STREQ(dialog.GetPageData(L"b"), c.b) << Narrow(c.text);
    }
}

TEST_F(DialogWithFrame, CallsScriptInTheMainDocumentOrAFrame)
{
    const Page page = dialog.Open();
    const Variant flag(true);
    EXPECT_EQ(Call(L"describe"), L"0undefined");
    EXPECT_EQ(Call(L"describe", &flag), L"1boolean");
    EXPECT_EQ(Call(L"fail"), L"failed");
    EXPECT_EQ(dialog.CallScript(L"onlyInFrame", nullptr, nullptr), DISP_E_UNKNOWNNAME);

    IWebBrowser2* frame = dialog.completedFrames.at(0);
    dialog.SetScriptFrame(frame);
    EXPECT_EQ(Call(L"where"), L"frame");
    dialog.SetScriptFrame(nullptr);

    dialog.SetFrameDocument(Html::DocumentOf(frame));
    page.Follow(L"#place");
    page.Settle();
    EXPECT_EQ(Call(L"where"), L"main");
    EXPECT_EQ(Call(L"onlyInFrame"), L"found");

    page.Follow(WritePage(L"Next.htm", "<script>function where() { return 'next'; }</script>"));
    page.Settle();
    EXPECT_EQ(Call(L"where"), L"next");
}

TEST_F(DialogWithFrame, FindsElementsInTheMainDocumentAndTheLastFrame)
{
    const Page page = dialog.Open();
    EXPECT_STREQ(dialog.GetPageData(L"From"), L"override");
    EXPECT_STREQ(Html::InnerText(dialog.GetElementByTagName(L"P")), L"main");

    // The blank frame that loads afterwards does not count as the last.
    ASSERT_EQ(Html::SetFrameSource(dialog.GetIFrameElement(), Path(L"Frame.htm?again")), S_OK);
    const Page frame = WaitForPage(L"?again");
    page.Run(L"document.body.appendChild(document.createElement('iframe'))");
    page.Settle();

    EXPECT_STREQ(Html::InnerText(dialog.GetElementById(L"both")), L"main");
    EXPECT_TRUE(dialog.SetElementInnerHTML(L"inner", L"<b>new</b>"));
    EXPECT_EQ(frame.Text(L"inner"), L"new");
    EXPECT_STREQ(Html::InnerHTML(dialog.GetElementById(L"inner")), L"<b>new</b>");
    EXPECT_FALSE(dialog.SetElementInnerHTML(L"none", L"x"));
}

TEST_F(DialogWithFrame, TicksABoxOfTheLastFormWithAnId)
{
    const Page page = dialog.Open();
    const auto form = Html::FormById(dialog.GetHtmlDocument(), L"options");
    EXPECT_EQ(Html::SetChecked(Html::InputByName(form, L"box"), true), S_OK);
    EXPECT_EQ(Html::SetChecked(Html::InputByName(form, L"none"), true), E_POINTER);
    EXPECT_EQ(page.Run(L"[document.all.first.checked, document.all.last.checked].join()"), L"false,true");
}
