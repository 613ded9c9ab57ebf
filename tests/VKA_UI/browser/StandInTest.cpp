// What the tests of all windows rely on in the stand-in control.
#include "tests/VKA_UI/browser/TestDialog.h"

#include <thread>

using namespace test;

TEST(StandIn, ScriptFindsItsDocument)
{
    const BrowserStandIn browser;
    // The blank in the folder's name is deliberate: the page's address has to show it as %20,
    // while the relative script is still found.
    WriteBytes(Path(L"My Pages\\shared.js"), "function twice(n) { return 2 * n; }");
    TestDialog dialog(WritePage(L"My Pages\\Main.htm", R"(<script src="shared.js"></script>
        <script>var seen = 1 < 2 && "parsed"; window.onload = function () { seen += " loaded"; };</script>
        <p id="text" class="a">x &amp; <b>y</b>&nbsp;</p>
        <form id="options"><input type="checkbox" name="box" onclick="seen = this.checked"/><input name="n" value="v"/></form>
        <iframe id="Content" name="Content"></iframe>)") +
                      L"?a=1&b=%20");
    const Page page = dialog.Open();

    // The order matters, as all scripts run in one document: later ones use the variable p and the
    // changes that earlier ones have made.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"seen", L"parsed loaded"},
        {L"window.twice(4)", L"8"},
        {L"location.search", L"?a=1&b=%20"},
        {L"('' + window.location).indexOf('/My%20Pages/Main.htm?') > 0", L"true"},
        {L"var p = document.getElementById('text'); p.innerHTML", L"x &amp; <b>y</b>\u00A0"},
        {L"p.innerHTML = '<i id=\"i\">z</i><br/>'; document.getElementById('i').parentNode == p", L"true"},
        {L"p.appendChild(document.createTextNode('<')); p.innerText", L"z\r\n<"},
        {L"p.style.display = 'none'; p.style.display + p.className + p.getAttribute('none')", L"noneanull"},
        {L"document.getElementById('none') === null", L"true"},
        {L"document.forms[0].box.click(); seen", L"true"},
        {L"document.forms.options.elements['n'].value", L"v"},
        {L"frames['Content'].parent.twice(1) + frames.length", L"3"},
        {L"window.fresh = 5; fresh", L"5"},
        {L"typeof window.missing + typeof window.external", L"undefinedundefined"},
        {L"new ActiveXObject('MSXML2.DOMDocument').loadXML('<a/>')", L"true"},
    };
    for (const auto& [script, value] : cases)
        EXPECT_EQ(page.Run(script), value) << Narrow(script);
    // A failure at run time and one in the syntax both reach the test as exceptions.
    EXPECT_THROW(page.Run(L"missing()"), std::runtime_error);
    EXPECT_THROW(page.Run(L"("), std::runtime_error);

    // The cancelled timer would set n to 100. The other two, one given as text and one as a
    // function, add 1 each, so n ends at 2.
    page.Run(L"var n = 0; clearTimeout(setTimeout('n = 100', 0)); setTimeout('n++', 1); setTimeout(function () { n++; "
             L"}, 1)");
    page.WaitFor(L"n == 2");
}

TEST(StandIn, NavigationsArriveInOrder)
{
    const BrowserStandIn browser;
    WritePage(L"Sub\\Frame.htm", R"(<script>location = "vkacmd://InFrame";</script>)");
    WriteBytes(Path(L"Main.htm"), R"html(<html><body onload="location.href = 'vkacmd://A?x=Y'; navigate('vkacmd://b')">
        <iframe src="Sub/Frame.htm"></iframe>
        <a href="vkacmd://link?a=1&b=2"><b id="link">link</b></a>
        <a id="stopped" href="vkacmd://stopped" onclick="return false">link</a>
        <form action="vkacmd://form"><input name="q" value="a b"/><input id="send" type="submit"/></form></body></html>)html");
    TestDialog dialog(Path(L"Main.htm"));
    const Page page = dialog.Open();
    // The first click lands on an element inside the link and still follows it. The second link's
    // handler returns false, so no command comes from it.
    for (const wchar_t* id : {L"link", L"stopped", L"send"})
        page.Click(id);
    page.Settle();

    EXPECT_EQ(dialog.commands, (Texts{L"vkacmd://inframe/", L"vkacmd://a/?x=Y", L"vkacmd://b/",
                                      L"vkacmd://link/?a=1&b=2", L"vkacmd://form/?q=a%20b"}));
    // The frame completes before the top, which is therefore the last entry.
    ASSERT_EQ(dialog.completedFrames.size(), 2U);
    EXPECT_TRUE(dialog.Browser().IsTopFrame(dialog.completedFrames[1]));
}

TEST(StandIn, ServesAModalDialogOfAnotherThread)
{
    const BrowserStandIn browser;
    TestDialog dialog(WritePage(L"Main.htm", R"(<a id="ok" href="vkacmd://ok">OK</a>)"));
    // The value given on closing is what DoModal returns on the other thread.
    dialog.onCommand = [&] { dialog.CloseWindow(5); };
    INT_PTR result = 0;
    std::thread thread([&] {
        // The dialog's COM objects live on this thread, so it needs an apartment of its own before
        // the dialog runs.
        const ComApartment apartment;
        result = dialog.DoModal();
        // These references are released here, while the thread's apartment still exists.
        dialog.completedFrames.clear();
    });
    WaitForPage(L"Main.htm").Click(L"ok");
    // The result may be read only after the join, since the other thread writes it.
    thread.join();
    EXPECT_EQ(result, 5);
}
