#include "platform/Dom.h"

#include "tests/support/Printers.h"

namespace
{
std::string Utf16(std::wstring_view text)
{
    return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}
} // namespace

TEST(Dom, LoadsFilesInTheirOwnEncoding)
{
    const std::string files[] = {
        "<a v='\xC3\xA4'/>",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\r\n<!-- <!DOCTYPE a> --><a v='\xC3\xA4'/>",
        "<?xml version='1.0' encoding='ISO-8859-1'?><a v='\xE4'/>",
        Utf16(L"<?xml version='1.0' encoding='UTF-16'?><a v='\u00E4'/>"),
    };
    for (const std::string& bytes : files)
    {
        test::WriteBytes(test::Path(L"a#1%20.xml"), bytes);
        const auto document = Dom::CreateDocument();
        ASSERT_TRUE(Dom::LoadFile(document, test::Path(L"a#1%20.xml").c_str())) << bytes;
        EXPECT_EQ(Dom::Attribute(Dom::Root(document), L"v"), L"\u00E4") << bytes;
    }
}

TEST(Dom, RefusesDocumentTypesAndBrokenTextsAndKeepsNothing)
{
    const std::string texts[] = {
        "",
        "<a>",
        "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>",
        "<?xml version='1.0'?><!--> --><?pi <a> ?> <!DOCTYPE a><a/>",
        "<?xml version='1.0' encoding='UTF-7'?><!-- +AC0ALQA+- <!DOCTYPE a> <!-- --><a/>",
        Utf16(L"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>"),
    };
    for (const std::string& bytes : texts)
    {
        const auto document = Dom::Parse(L"<earlier/>");
        EXPECT_FALSE(Dom::LoadBytes(document, bytes)) << bytes;
        EXPECT_FALSE(Dom::Root(document)) << bytes;
    }
    EXPECT_FALSE(Dom::Parse(L"<!DOCTYPE a><a/>"));
}

TEST(Dom, ADocumentOutlastsTheUnloadingOfMsxml)
{
    // What COM on Windows does when the last apartment that used the library ends.
    const auto document = Dom::Parse(L"<a/>");
    for (int i = 0; i < 10; ++i)
        FreeLibrary(GetModuleHandleW(L"msxml3.dll"));

    ASSERT_TRUE(GetModuleHandleW(L"msxml3.dll"));
    EXPECT_EQ(Dom::Name(Dom::Root(document)), L"a");
}

TEST(Dom, EditsATreeInsideItsNamespace)
{
    const auto document = Dom::Parse(L"<list xmlns='urn:x'><item id='1'/>text<item id=''/></list>");
    const auto items = Dom::ChildElements(Dom::Root(document));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(Dom::FindAttribute(items[1], L"id"));
    EXPECT_FALSE(Dom::FindAttribute(items[1], L"other"));

    Dom::Remove(items[0]);
    Dom::SetText(Dom::AppendElement(Dom::Root(document), L"item"), L"a<b&c");

    const auto reloaded = Dom::SelectNodes(Dom::Parse(Dom::Xml(document)), L"/list/item");
    ASSERT_EQ(reloaded.size(), 2u);
    EXPECT_EQ(Dom::Text(reloaded[1]), L"a<b&c");

    Dom::SetProperty(document, L"SelectionLanguage", Variant(L"XPath"));
    EXPECT_THROW(Dom::SelectNode(document, L"//["), ComError);
}
