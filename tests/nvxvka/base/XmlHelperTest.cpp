#include "nvxvka/base/XmlHelper.h"

#include "nvxvka/base/Escape.h"
#include "nvxvka/base/Logger.h"
#include "platform/Handle.h"
#include "tests/support/EngineLog.h"
#include "tests/support/Printers.h"

using namespace XmlHelper;
using test::Path;

namespace
{
const wchar_t* const kAwkwardValues[] = {
    L"plain", L"", L"it's", L"\"quoted\"", L"'\" or '1'='1", L"a\\'\"]|//*[\"", L"<&>\t\r\n\u65E5\U0001F600",
};

IXMLDOMDocument2Ptr ListOfAwkwardValues()
{
    WStringEx xml = L"<list><item/>";
    for (const wchar_t* value : kAwkwardValues)
        xml += FormatText(L"<item id='%s'/>", EscapeXmlText(value));
    return Dom::Parse(xml + L"</list>");
}
} // namespace

TEST(XmlResult, JoinsTheCodesTextAndTheDetail)
{
    EXPECT_EQ(XmlResult(0).GetErrorText(), L"");
    EXPECT_EQ(XmlResult(0, L"x").GetErrorText(), L" - x");
    EXPECT_EQ(XmlResult(3, L"x").GetErrorText(), L"Error using MSXML2 - x");
    EXPECT_EQ(XmlResult(77).GetErrorText(), L"Uknown error occured");
}

TEST(XmlHelper, ALoadedFileAnswersToBothPrefixes)
{
    test::WriteBytes(Path(L"a.xml"), "<messages xmlns='urn:nuvix:dynamic-messages'><message>one</message>"
                                     "<step xmlns='urn:nuvix:workflow-messages'>two</step></messages>");
    IXMLDOMDocument2Ptr document;
    ASSERT_EQ(CreateAndLoadXmlFile(document, Path(L"a.xml")).GetCode(), 0);

    EXPECT_EQ(GetNodeText(document, L"//messages/message"), L"one");
    EXPECT_EQ(GetNodeText(document, L"//none"), L"");
    EXPECT_FALSE(SetNodeText(document, L"//none", L"x"));
    EXPECT_TRUE(SetNodeText(document, L"//message", L"<1>"));

    Dom::SetProperty(document, L"SelectionLanguage", Variant(L"XPath"));
    EXPECT_EQ(GetNodeText(document, L"/dm:messages/dm:message"), L"<1>");
    EXPECT_EQ(GetNodeText(document, L"//wm:step"), L"two");
    EXPECT_THROW(GetNodeText(document, L"//["), ComError);
}

TEST(XmlHelper, SaysInTheLogWhyAFileWasNotLoaded)
{
    NVXVKA::CVKALogger::Init();
    test::WriteBytes(Path(L"broken.xml"), "<a>");
    test::WriteBytes(Path(L"entity.xml"), "<!DOCTYPE a [<!ENTITY e 'expanded'>]><a>&e;</a>");

    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"missing.xml", "Error, XML file could not be found: "},
        {L"broken.xml", "Error, invalid XML file: "},
        {L"entity.xml", "Error, invalid XML file: "},
    };
    IXMLDOMDocument2Ptr document;
    for (const auto& [name, line] : cases)
    {
        EXPECT_EQ(CreateAndLoadXmlFile(document, Path(name)).GetCode(), 4) << name;
        EXPECT_FALSE(Dom::Root(document));
        EXPECT_TRUE(test::EngineLog().ends_with(line + test::Narrow(Path(name)) + "\r\n")) << test::EngineLog();
    }
    EXPECT_EQ(LoadXmlFile(nullptr, Path(L"broken.xml")).GetCode(), 4);
}

TEST(XmlHelper, SavesWholeOrNotAtAll)
{
    const std::wstring path = Path(L"folder\\a.xml");
    test::WriteBytes(path, "old");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    const IXMLDOMDocument2Ptr document = Dom::Parse(L"<a/>");
    SetAttribute(Dom::Root(document), L"b", L"\u65E5<");

    // This reader would let a writer into the file, but does not let it be replaced.
    UniqueHandle reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    EXPECT_THROW(SaveXmlFile(document, path), ComError);
    EXPECT_THROW(SaveXmlFile(document, Path(L"missing\\a.xml")), ComError);
    EXPECT_EQ(test::ReadBytes(path), "old");
    reader.Reset();

    // Only the read-only attribute goes.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(SaveXmlFile(document, path).GetCode(), 0);
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              DWORD{FILE_ATTRIBUTE_HIDDEN});
    IXMLDOMDocument2Ptr loaded;
    EXPECT_EQ(CreateAndLoadXmlFile(loaded, path).GetCode(), 0);
    EXPECT_EQ(GetNodeText(loaded, L"/a/@b"), L"\u65E5<");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path(L"folder")), {}), 1);
}

TEST(XmlHelper, SavesANodeAsADocumentOfItsOwn)
{
    IXMLDOMDocument2Ptr document;
    EXPECT_EQ(SaveNodeAsDocument(nullptr, Path(L"a.xml"), document).GetCode(), 0);
    EXPECT_TRUE(document);
    EXPECT_FALSE(test::Exists(Path(L"a.xml")));

    document = Dom::Parse(L"<answer xmlns='urn:nuvix:dynamic-messages'><messages><m>\u00E9</m></messages></answer>");
    EXPECT_EQ(SaveNodeAsDocument(Dom::SelectNode(document, L"//messages"), Path(L"a.xml"), document).GetCode(), 0);
    EXPECT_EQ(GetNodeText(document, L"/messages/m"), L"\u00E9");

    const std::string saved = test::ReadBytes(Path(L"a.xml"));
    EXPECT_TRUE(saved.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"")) << saved;
    ASSERT_EQ(CreateAndLoadXmlFile(document, Path(L"a.xml")).GetCode(), 0) << saved;
    Dom::SetProperty(document, L"SelectionLanguage", Variant(L"XPath"));
    EXPECT_EQ(GetNodeText(document, L"/dm:messages/dm:m"), L"\u00E9") << saved;
}

TEST(XmlHelper, FindsByAnAttributeWhateverItHolds)
{
    const IXMLDOMDocument2Ptr document = ListOfAwkwardValues();
    for (const wchar_t* value : kAwkwardValues)
    {
        EXPECT_EQ(FindAllByAttribute(document, L"//item", L"id", value).size(), 1u) << value;
        EXPECT_EQ(Dom::FindAttribute(FindByAttribute(document, L"//item", L"id", value), L"id"), value);
    }
    EXPECT_FALSE(FindByAttribute(document, L"//item", L"id", L"PLAIN"));
}

TEST(Escape, AQuotedValueSelectsOnlyItself)
{
    const IXMLDOMDocument2Ptr document = ListOfAwkwardValues();
    Dom::SetProperty(document, L"SelectionLanguage", Variant(L"XPath"));
    for (const wchar_t* value : kAwkwardValues)
    {
        const auto found = Dom::SelectNodes(document, FormatText(L"//item[@id=%s]", QuoteForXPath(value)));
        ASSERT_EQ(found.size(), 1u) << value;
        EXPECT_EQ(Dom::Attribute(found[0], L"id"), value);
    }
}

TEST(Escape, EscapesAnyTextWholeOrNotAtAll)
{
    EXPECT_EQ(EscapeXmlText(L"a<>&\"'\n\u00E9\U0001F600"), L"a&lt;&gt;&amp;&quot;&apos;&#x000A;&#x00E9;&#x01F600;");
    EXPECT_EQ(EscapeXmlText(L"\x01\xDC00\xFFFF\xD800"), L"&#xFFFD;&#xFFFD;&#xFFFD;&#xFFFD;");
    EXPECT_EQ(EscapeXmlText(WStringEx(L'\u65E5', 5000)).GetLength(), 5000 * 8);

    wchar_t buffer[9] = L"kept";
    EXPECT_EQ(EscapeXmlText(L"\u65E5", buffer, 8), 0);
    EXPECT_STREQ(buffer, L"kept");
    EXPECT_EQ(EscapeXmlText(L"\u65E5", buffer, 9), 8);
    EXPECT_STREQ(buffer, L"&#x65E5;");
}
