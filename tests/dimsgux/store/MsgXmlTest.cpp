/*
 * Checks the MsgXml functions that read message nodes: numbers, look-up by id, content paths,
 * command links and contexts. Messages are parsed from literals, and tables of inputs and answers
 * pin what happens on empty, missing and null input. The command link test also needs a real file,
 * since that function reads the page to which the content path leads.
 */
#include "dimsgux/store/MsgXml.h"

#include "tests/support/Printers.h"

namespace
{
using MsgXml::ContentKind;

IXMLDOMNodePtr Message(const std::wstring& xml) { return Dom::Root(Dom::Parse(xml)); }

IXMLDOMNodePtr MessageWithBody(const std::wstring& localPath)
{
    return Message(L"<message id='1'><contents><content type='Body' localpath='other.htm'/>"
                   L"<content type='body' localpath='" +
                   localPath + L"'/></contents></message>");
}

TEST(MsgXml, NumbersAreLeadingDigitsWithDefaults)
{
    const auto full = Message(L"<message priority='-12abc' duration='30' modified-timestamp='5000000000'/>");
    EXPECT_EQ(MsgXml::GetPriority(full), -12);
    EXPECT_EQ(MsgXml::GetDuration(full), 30);
    EXPECT_EQ(MsgXml::GetModifiedTimestamp(full), 5000000000);

    // An empty attribute, a missing one and a null node give the same defaults; for a duration
    // that is -1, which keeps it apart from a stated 0.
    for (const IXMLDOMNodePtr& bare : {Message(L"<message priority='' duration=''/>"), IXMLDOMNodePtr()})
    {
        EXPECT_EQ(MsgXml::GetPriority(bare), 0);
        EXPECT_EQ(MsgXml::GetDuration(bare), -1);
        EXPECT_EQ(MsgXml::GetModifiedTimestamp(bare), 0);
    }
}

TEST(MsgXml, AnIdIsAValueNeverSyntax)
{
    const auto list =
        Dom::Parse(L"<messages xmlns='urn:nuvix:dynamic-messages'><message id='1' title='first'/>"
                   L"<message id='news' title='word'/><message id='a&apos;\"b' title='quotes'/></messages>");
    // An empty or null id asks for the first message. The id a'"b holds both kinds of quote, so no
    // single XPath string literal can express it. The texts that look like conditions must find
    // nothing.
    const struct
    {
        const wchar_t* id;
        const wchar_t* title;
    } cases[] = {
        {L"", L"first"},    {nullptr, L"first"},    {L"news", L"word"}, {L"a'\"b", L"quotes"},
        {L"0 or 1=1", L""}, {L"x' or @id='1", L""}, {L"]", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsgXml::GetTitle(MsgXml::GetMessageNode(list, c.id)), c.title) << c.id;
    EXPECT_FALSE(MsgXml::GetMessageNode(nullptr, L"1"));

    Dom::SetProperty(list, L"SelectionLanguage", Variant(L"XPath"));
    EXPECT_EQ(MsgXml::GetTitle(Dom::SelectNode(list, L"//*" + MsgXml::BuildAttributePredicate(L"id", L"a'\"b"))),
              L"quotes");
}

TEST(MsgXml, AContentPathLiesInsideItsFolder)
{
    const struct
    {
        const wchar_t* localPath;
        const wchar_t* path;
    } cases[] = {
        {L"1/body.htm", L"C:\\cache\\1\\body.htm"},
        {L"../body.htm", L""},
        {L"D:\\body.htm", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsgXml::GetContentPath(MessageWithBody(c.localPath), L"C:\\cache", ContentKind::Body), c.path);

    // A kind that the message lacks and an empty folder both give an empty path, not one relative
    // to the working folder.
    const auto message = MessageWithBody(L"body.htm");
    EXPECT_EQ(MsgXml::GetContentPath(message, L"C:\\cache", ContentKind::Detail), L"");
    EXPECT_EQ(MsgXml::GetContentPath(message, L"", ContentKind::Body), L"");
}

TEST(MsgXml, FindsTheFirstCommandNearTheStartOfAPage)
{
    const std::string link = "{location = 'vkacmd://Open?url=x'}";
    // The search covers 65000 bytes. In the second row the link ends exactly there and is found;
    // one more space pushes its closing brace out, and the answer is empty.
    const struct
    {
        std::string page;
        const wchar_t* command;
    } cases[] = {
        {"<script>" + link + "{location = 'vkacmd://Close'}", L"Open?url=x"},
        {std::string(65000 - link.size(), ' ') + link, L"Open?url=x"},
        {std::string(65001 - link.size(), ' ') + link, L""},
        {"location = 'vkacmd://}", L""},
        {"no link", L""},
    };
    for (const auto& c : cases)
    {
        test::WriteBytes(test::Path(L"page.htm"), c.page);
        EXPECT_EQ(MsgXml::FindCommandLink(MessageWithBody(L"page.htm"), test::Path().c_str(), ContentKind::Body),
                  c.command);
    }
}

TEST(MsgXml, ContextTestsDifferOnlyForTheEmptyContext)
{
    const auto list =
        Dom::Parse(L"<messages><message id='1'><x><contexts><context id='a'/><context id='b'/></contexts></x>"
                   L"</message><message id='2'/><message/></messages>");
    const std::vector<IXMLDOMNodePtr> messages = Dom::ChildElements(Dom::Root(list));
    // The message at index 1 names no contexts and so matches a although it does not have it;
    // index 2 also lacks an id and matches nothing. For the empty context, HasContext and
    // MatchesContext accept index 0, but IsMessageInContext refuses it because that message names
    // contexts.
    const struct
    {
        size_t message;
        const wchar_t* context;
        bool has, matches, isIn;
    } cases[] = {
        {0, L"b", true, true, true},  {0, L"B", false, false, false}, {0, L"", true, true, false},
        {1, L"a", false, true, true}, {1, L"", true, true, true},     {2, L"a", false, false, false},
        {2, L"", true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.message << " in " << c.context);
        EXPECT_EQ(MsgXml::HasContext(messages[c.message], c.context), c.has);
        EXPECT_EQ(MsgXml::MatchesContext(messages[c.message], c.context), c.matches);
        EXPECT_EQ(MsgXml::IsMessageInContext(messages[c.message], c.context), c.isIn);
    }
}

TEST(MsgXml, TheLatestTimestampIsComparedAsANumber)
{
    const auto list = Dom::Parse(L"<messages><message modified-timestamp='5'/><message modified-timestamp='17'/>"
                                 L"<message modified-timestamp=''/></messages>");
    // Compared as text, 5 would come after 17; as numbers, 17 is the latest.
    EXPECT_EQ(MsgXml::GetLatestModifiedTimestamp(list), L"17");
    EXPECT_EQ(MsgXml::GetLatestModifiedTimestamp(nullptr), L"0");
}
} // namespace
