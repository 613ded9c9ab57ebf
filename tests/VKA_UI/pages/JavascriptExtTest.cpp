#include "tests/VKA_UI/pages/PageFixture.h"

namespace
{
using test::Message;

constexpr wchar_t kHelpers[] = LR"(
    var ext = window.external;
    function ids(nodes) {
        var found = [];
        for (var i = 0; i < nodes.length; ++i)
            found.push(nodes.item(i).getAttribute('id'));
        return found.join();
    })";

// They are displayed by priority, and stepped through from the newest to the oldest.
test::Messages SomeMessages()
{
    return {
        Message("c").With("priority", "1").With("modified-timestamp", "30").Detail("<p/>"),
        Message("hidden").With("visibility", "/nothing"),
        Message("a").With("priority", "3").With("modified-timestamp", "20").Detail("<p/>").Body("<p/>"),
        Message("b").With("priority", "2").With("modified-timestamp", "10").In("Paint"),
        Message("foreign").In("Trace"),
    };
}

struct ScriptObject : test::PageFixture
{
    explicit ScriptObject(const test::Messages& messages = SomeMessages()) : PageFixture(messages)
    {
        Open();
        m_page->Run(kHelpers);
    }

    // Each expression, in turn, has this value.
    void ExpectValues(std::initializer_list<std::pair<std::wstring, std::wstring>> cases) const
    {
        for (const auto& [script, value] : cases)
            EXPECT_EQ(m_page->Run(L"String((" + script + L"))"), value) << script;
    }
};

TEST_F(ScriptObject, ListsAndFindsMessages)
{
    ExpectValues({
        {L"ext.GetMessageIDList()", L"a;c"},
        {L"ids(ext.GetMessage('hidden'))", L"hidden"},
        {LR"(ids(ext.GetMessage("x' or @id!='")))", L""},
        {L"ids(ext.GetRCMessages(true).selectNodes('/messages/message'))", L"c,hidden,a,b,foreign"},
        {L"ids(ext.GetRCMessages(false).selectNodes('/messages/message'))", L"a,b,c"},
        {L"ext.GetRCMessages(false).selectNodes('//content').length", L"3"},
        {L"/xmlns:dm=/.test(ext.GetRCMessages(true).getProperty('SelectionNamespaces'))", L"true"},
        {L"ext.GetRCMessages(true).documentElement.firstChild.setAttribute('id', 'z'), ids(ext.GetMessage('c'))", L"c"},
        {L"ext.MessageDoNotDisplay('b')", L"undefined"},
    });
    EXPECT_TRUE(m_engine.Data().GetDoNotDisplay(L"b"));
}

TEST_F(ScriptObject, StepsThroughOneSequenceByIdOrByNode)
{
    ExpectValues({
        {L"ext.GetNextMessageID()", L"c"},
        {L"ext.GetNextMessage().getAttribute('id')", L"a"},
        {L"ext.GetNextMessageID()", L"b"},
        {L"ext.GetNextMessageID()", L"c"},
    });
}

TEST_F(ScriptObject, TellsWhereAMessagesFilesAre)
{
    ExpectValues({
        {L"ext.GetMessageLocalPath('a')", L"a/body.htm"},
        {L"ext.GetMessageLocalPath('c')", L"c/detail.htm"},
        {L"ext.GetMessageLocalPath('b')", L""},
        {L"ext.QualifyRelativePath('a/body.htm')", test::Product().UserCache(2) + L"Messages\\a\\body.htm"},
        {L"ext.QualifyRelativePath('../../secret')", L""},
    });
}

TEST_F(ScriptObject, ReportsWhatTheUserDid)
{
    m_page->Run(L"ext.OnMsgDisplayed(ext.GetMessage('a').item(0));"
                L"ext.OnMsgDisplayed({id: 'b'}); ext.OnMsgDisplayed('b'); ext.OnMsgDisplayed(null);"
                L"ext.NotifyMessageTracking('b', 'Banner', 'Hover'); ext.CloseWindow(3);");
    EXPECT_EQ(m_engine.Sink().Calls(), (test::Lines{L"OnMessageDisplayed(a)", L"CloseWindow(3)"}));
    EXPECT_TRUE(m_engine->GetActivityTotal(L"b", L"Banner", L"Hover"));
    ExpectValues({
        {L"ext.HasMessageBeenTracked('a', 'Center', 'View')", L"true"},
        {L"ext.HasMessageBeenTracked('b', 'Center', 'View')", L"false"},
    });
}

TEST_F(ScriptObject, EvaluatesAndExpandsTexts)
{
    ASSERT_TRUE(m_engine->SetPolicyOption(L"communication_option", L"opt-out", false));
    m_engine.Map().SetProductTitle(std::wstring(250, L't').c_str(), nullptr);
    ExpectValues({
        {L"ext.GetOptInOutStatus()", L"opt-out"},
        {L"ext.IsXPathConditionValid('/productmanifest')", L"true"},
        {L"ext.IsXPathConditionValid('/nothing')", L"false"},
        {L"ext.IsXPathConditionValid('[[')", L"false"},
        {L"ext.ReplacePredefinedTokens('<AppContext> <License>')", L"Paint PNT"},
        {L"ext.ReplacePredefinedTokens('<ProductTitle>123456789').length", L"259"},
        {L"ext.ReplacePredefinedTokens('<ProductTitle>1234567890')", L"<ProductTitle>1234567890"},
        {L"ext.ReplacePredefinedTokens(new Array(1001).join('x')).length", L"1000"},
        {L"ext.GetRCProperties()", L"null"},
    });
}

TEST_F(ScriptObject, AnswersNothingWithoutItsOwner)
{
    m_window->external->SetOwner(nullptr);
    ExpectValues({
        {L"ext.GetNextMessageID() + ext.GetMessageIDList() + ext.GetOptInOutStatus()", L""},
        {L"ext.QualifyRelativePath('a') + ext.GetMessageLocalPath('a')", L""},
        {L"'' + ext.GetNextMessage() + ext.GetMessage('a')", L"nullnull"},
        {L"'' + ext.GetRCMessages(true) + ext.GetRCProperties()", L"nullnull"},
        {L"[ext.HasMessageBeenTracked('a', '', 'View'), ext.CheckForUpdates()]", L"false,false"},
        {L"ext.IsXPathConditionValid('/productmanifest')", L"false"},
        {L"ext.GetDownloadJobStatus('job')", L"-1"},
        {L"ext.ReplacePredefinedTokens('<License>')", L"<License>"},
    });
    m_page->Run(L"ext.OnMsgDisplayed(null); ext.ShowMessagePreferenceUI(); ext.NotifyMessageTracking('a', 'b', 'c');"
                L"ext.ShowMessageArchive(); ext.CloseWindow('x'); ext.MessageDoNotDisplay('a');"
                L"ext.StartRCMoveWindow();");
    EXPECT_EQ(m_engine.Sink().Calls(), test::Lines{});
}

struct ScriptObjectWithoutMessages : ScriptObject
{
    ScriptObjectWithoutMessages() : ScriptObject(test::Messages()) {}
};

TEST_F(ScriptObjectWithoutMessages, RaisesNoError)
{
    ExpectValues({
        {L"ext.GetNextMessageID() + ext.GetMessageIDList() + ext.GetMessageLocalPath('a')", L""},
        {L"'' + ext.GetNextMessage() + ext.GetMessage('a')", L"nullnull"},
        {L"'' + ext.GetRCMessages(true) + ext.GetRCMessages(false)", L"nullnull"},
    });
}
} // namespace
