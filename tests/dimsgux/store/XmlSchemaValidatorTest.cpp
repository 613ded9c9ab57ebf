#include "dimsgux/store/XmlSchemaValidator.h"

#include "dimsgux/store/StaticAssetLocator.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Printers.h"

#include <algorithm>

namespace
{
constexpr wchar_t kKey[] = L"Software\\Nuvix\\Draw";
constexpr wchar_t kNotAdded[] = L"Response is invalid XML - could not add schema file to XMLSchemaCache60";

std::string Schema(const std::string& content)
{
    return "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t' "
           "elementFormDefault='qualified'>" +
           content + "</xs:schema>";
}

const std::string kAnswerSchema =
    Schema("<xs:element name='multipart'><xs:complexType><xs:sequence><xs:element name='response'><xs:complexType>"
           "<xs:attribute name='type'/><xs:attribute name='version'/></xs:complexType></xs:element></xs:sequence>"
           "</xs:complexType></xs:element>");

std::vector<CString> g_shown;

// Notes the text of this thread's message box, and presses its button.
void CALLBACK DismissMessageBox(HWND, UINT, UINT_PTR, DWORD)
{
    const auto dismiss = [](HWND window, LPARAM) -> BOOL {
        constexpr int kTextControl = 0xFFFF;
        wchar_t text[1024];
        if (IsWindowVisible(window) && GetDlgItemTextW(window, kTextControl, text, 1024))
        {
            g_shown.emplace_back(text);
            EndDialog(window, IDOK);
        }
        return TRUE;
    };
    EnumThreadWindows(GetCurrentThreadId(), dismiss, 0);
}

class SchemaValidation : public testing::Test
{
protected:
    SchemaValidation()
    {
        g_shown.clear();
        test::WriteBytes(schema, kAnswerSchema);
        test::SetString(HKEY_LOCAL_MACHINE, kKey, L"ValidateSchema", L"Enabled for support");
        test::SetString(HKEY_LOCAL_MACHINE, kKey, L"SchemaLocation", schema);
    }
    ~SchemaValidation() override { KillTimer(nullptr, timer); }

    static CString Answer(const std::string& attributes)
    {
        const std::wstring path = test::Path(L"answer.xml");
        test::WriteBytes(path, "<multipart xmlns='urn:t'><response " + attributes + "/></multipart>");
        return path;
    }

    const std::wstring schema = test::Path(L"answer.xsd");
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, DismissMessageBox);
};

TEST_F(SchemaValidation, AnAnswerThatMatchesPassesSilently)
{
    EXPECT_TRUE(XmlSchemaValidator::ValidateFile(Answer("type='messages' version='3'"), kKey));
    EXPECT_TRUE(XmlSchemaValidator::ValidateFile(Answer("type='preload_messages' version='3'"), kKey));
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(SchemaValidation, AFailureIsShownOnlyWhileValidationIsOn)
{
    EXPECT_FALSE(XmlSchemaValidator::ValidateFile(Answer("type='messages' version='3' surplus='1'"), kKey));
    EXPECT_FALSE(XmlSchemaValidator::ValidateFile(Answer("type='messages' version='1'"), kKey));
    test::SetString(HKEY_LOCAL_MACHINE, kKey, L"ValidateSchema", L"enabled");
    EXPECT_FALSE(XmlSchemaValidator::ValidateFile(Answer("type='messages' version='1'"), kKey));

    ASSERT_EQ(g_shown.size(), 2u);
    EXPECT_EQ(g_shown[0].Find(L"Response is invalid XML - Error code:  -"), 0) << test::Narrow(g_shown[0]);
    EXPECT_EQ(g_shown[1], kNotAdded);
}

TEST_F(SchemaValidation, TellsWhyASchemaCannotBeUsed)
{
    const CString answer = Answer("");
    const struct
    {
        std::string schema;
        const wchar_t* text;
    } cases[] = {
        {"<xs:schema", kNotAdded},
        {"<!DOCTYPE x []>" + kAnswerSchema, kNotAdded},
        {Schema("<xs:element name='multipart' type='xs:unheardOf'/>"), kNotAdded},
        {"<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'/>",
         L"Error extracting messages - validate schema cause exception"},
    };
    for (const auto& c : cases)
    {
        test::WriteBytes(schema, c.schema);
        EXPECT_EQ(XmlSchemaValidator::Validate(answer, schema.c_str()).GetErrorText(), c.text) << c.schema;
    }
}

TEST_F(SchemaValidation, ASchemaMayBeNamedByUrl)
{
    test::HttpServer server;
    server.On("/answer.xsd", {.body = kAnswerSchema});
    std::wstring fileUrl = L"file:///" + schema;
    std::ranges::replace(fileUrl, L'\\', L'/');

    for (const std::wstring& url : {server.Url("/answer.xsd"), fileUrl})
    {
        EXPECT_EQ(XmlSchemaValidator::Validate(Answer(""), url.c_str()).GetErrorText(), L"") << url;
        EXPECT_EQ(XmlSchemaValidator::Validate(Answer("surplus='1'"), url.c_str()).GetCode(), XmlResult::InvalidXml);
    }
    EXPECT_EQ(XmlSchemaValidator::Validate(Answer(""), server.Url("/none.xsd").c_str()).GetErrorText(), kNotAdded);
}

TEST_F(SchemaValidation, WorkflowDefinitionsHaveASchemaOfTheirOwn)
{
    const WStringEx builtIn = XmlSchemaValidator::GetSchemaLocation(kKey, XmlSchemaValidator::SchemaKind::Workflow);
    EXPECT_TRUE(std::wstring_view(builtIn).ends_with(L"/workflowdef.xsd"));

    test::WriteBytes(test::Path(L"defs.xsd"), Schema("<xs:element name='workflowdefs'/>"));
    test::SetString(HKEY_LOCAL_MACHINE, kKey, L"WorkflowSchemaLocation", test::Path(L"defs.xsd"));
    test::WriteBytes(test::Path(L"list.xml"),
                     "<wm:workflowmessages xmlns:wm='urn:nuvix:workflow-messages'><downloads>"
                     "<download name='workflowdef' localpath='defs.xml'/></downloads></wm:workflowmessages>");
    NVXVKA::CStaticAssetLocator locator;
    ASSERT_TRUE(locator.LoadFromFile(test::Path(L"list.xml").c_str()));
    EXPECT_FALSE(locator.ValidateWorkflowDefinition(test::Path().c_str(), kKey));

    test::WriteBytes(test::Path(L"defs.xml"), "<workflowdefs xmlns='urn:t'/>");
    EXPECT_TRUE(locator.ValidateWorkflowDefinition(test::Path().c_str(), kKey));
    EXPECT_TRUE(g_shown.empty());
}
} // namespace
