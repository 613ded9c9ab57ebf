/*
 * Checks an XML file against an XSD schema with MSXML 6. ValidateFile and ValidateAsset first ask
 * the registry whether checking is on, then choose a schema location and go through
 * PassesOrIsShown to Validate. There AddSchema puts the schema into a cache under its target
 * namespace, and ValidateAgainst loads the file and validates it against that cache. Outcomes
 * travel as XmlResult values, which PassesOrIsShown reduces to a bool.
 */
#include "dimsgux/store/XmlSchemaValidator.h"

#include "Addresses.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/base/XmlHelper.h"
#include "nvxvka/net/HttpTransport.h"

#include <shlwapi.h>

namespace
{
constexpr CLSID kDocument60 = {0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
constexpr CLSID kSchemaCache60 = {0x88D96A07, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};

XmlResult SchemaNotAdded() { return {XmlResult::InvalidXml, L"could not add schema file to XMLSchemaCache60"}; }

XmlResult ValidationThrew() { return {XmlResult::ExtractionError, L"validate schema cause exception"}; }

bool LoadSchema(IXMLDOMDocument* schema, const CString& location)
{
    if (StartsWithNoCase(location, L"http://") || StartsWithNoCase(location, L"https://"))
    {
        const TemporaryFile copy(L"xsd");
        // The chain stops at the first failure, and the schema is loaded while the local copy is
        // still in scope.
        return copy && HttpGetToFile(location, copy.Path()) == kVkaSuccess && Dom::LoadFile(schema, copy.Path());
    }

    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    const bool isFileUrl = SUCCEEDED(PathCreateFromUrlW(location, path, &size, 0));
    return Dom::LoadFile(schema, isFileUrl ? path : location.GetString());
}

XmlResult AddSchema(const ComPtr<IXMLDOMSchemaCollection>& cache, const CString& location)
{
    const auto schema = CreateInstance<IXMLDOMDocument2>(kDocument60);
    if (!schema || !LoadSchema(schema, location))
        return SchemaNotAdded();

    // XPath in MSXML knows the xs prefix only through this property, so it must be set before the
    // query below.
    Dom::SetProperty(schema, L"SelectionNamespaces", Variant(L"xmlns:xs='http://www.w3.org/2001/XMLSchema'"));
    const IXMLDOMNodePtr target = Dom::SelectNode(schema, L"/xs:schema/@targetNamespace");
    // A schema without a target namespace is refused, with the same result as an exception.
    if (!target)
        return ValidationThrew();

    // By location, so that the cache can find what the schema imports from beside it. It validates the schema itself.
    return SUCCEEDED(cache->add(Bstr(Dom::Text(target)), Variant(location))) ? XmlResult() : SchemaNotAdded();
}

XmlResult DescribeFailure(const ComPtr<IXMLDOMParseError>& error)
{
    // Stays 0 when there is no error object to ask.
    LONG code = 0;
    Bstr reason;
    if (error)
    {
        error->get_errorCode(&code);
        error->get_reason(reason.Put());
    }
    return {XmlResult::InvalidXml, FormatText(L"Error code:  %d \nReason: %s", code, reason.Get())};
}

XmlResult ValidateAgainst(IXMLDOMSchemaCollection* cache, const CString& path)
{
    const auto document = CreateInstance<IXMLDOMDocument2>(kDocument60);
    if (!document)
        return {XmlResult::MsxmlError, L"could not create MSXML document"};

    // Validated in a step of its own: not every MSXML consults the schema cache while it parses.
    ThrowIfFailed(document->put_validateOnParse(VARIANT_FALSE));
    ComPtr<IXMLDOMParseError> error;
    if (!Dom::LoadFile(document, path))
    {
        // A file that does not load is explained by the document's own parse error, since validate
        // has not run.
        document->get_parseError(error.Put());
        return DescribeFailure(error);
    }

    ThrowIfFailed(document->putref_schemas(Variant(static_cast<IDispatch*>(cache))));
    // An invalid document gives S_FALSE, which SUCCEEDED would accept, hence the comparison with
    // S_OK.
    return document->validate(error.Put()) == S_OK ? XmlResult() : DescribeFailure(error);
}

bool PassesOrIsShown(const wchar_t* path, const CString& schemaLocation)
{
    const XmlResult result = XmlSchemaValidator::Validate(path, schemaLocation);
    if (!result.Succeeded())
        MessageBoxW(nullptr, result.GetErrorText(), nullptr, MB_OK);
    return result.Succeeded();
}
} // namespace

namespace XmlSchemaValidator
{
bool IsEnabled(const wchar_t* registryKey)
{
    const WStringEx setting = RegReadValue64(HKEY_LOCAL_MACHINE, registryKey, L"ValidateSchema");
    // Only the beginning counts, so "Enabled" and "Enabled1" both switch validation on.
    return std::wstring_view(setting).starts_with(L"Enabled");
}

WStringEx GetSchemaLocation(const wchar_t* registryKey, SchemaKind kind)
{
    const bool workflow = kind == SchemaKind::Workflow;
    const WStringEx location =
        RegReadValue64(HKEY_LOCAL_MACHINE, registryKey, workflow ? L"WorkflowSchemaLocation" : L"SchemaLocation");
    if (!location.IsEmpty())
        return location;
    // The two parts are joined without a separator, so the base address has to end with its own.
    return WStringEx(Addresses::kSchemas) + (workflow ? L"workflowdef.xsd" : L"messageserverresponsev3.xsd");
}

bool IsVersion3Response(const wchar_t* path)
{
    IXMLDOMDocument2Ptr answer;
    if (!XmlHelper::CreateAndLoadXmlFile(answer, path).Succeeded())
        return false;

    CString version = XmlHelper::GetNodeText(answer, L"/multipart/response[@type=\"messages\"]/@version");
    // The preload answer is asked only when the ordinary one yields no version.
    if (version.IsEmpty())
        version = XmlHelper::GetNodeText(answer, L"/multipart/response[@type=\"preload_messages\"]/@version");
    return version == L"3";
}

XmlResult Validate(const wchar_t* path, const wchar_t* schemaLocation)
{
    // A throw inside, such as from ThrowIfFailed in ValidateAgainst, becomes the ValidationThrew
    // result.
    return Guarded(ValidationThrew(), [&]() -> XmlResult {
        const auto cache = CreateInstance<IXMLDOMSchemaCollection>(kSchemaCache60);
        if (!cache)
            return {XmlResult::InvalidXml, L"could not create XMLSchemaCache60"};

        const XmlResult added = AddSchema(cache, schemaLocation);
        return added.Succeeded() ? ValidateAgainst(cache, path) : added;
    });
}

bool ValidateFile(const wchar_t* path, const wchar_t* registryKey)
{
    // Asked first, so that the file is not even opened while validation is off.
    return IsEnabled(registryKey) &&
           PassesOrIsShown(path, IsVersion3Response(path) ? GetSchemaLocation(registryKey, SchemaKind::Response)
                                                          : WStringEx());
}

bool ValidateAsset(const wchar_t* path, const wchar_t* registryKey)
{
    return IsEnabled(registryKey) && PassesOrIsShown(path, GetSchemaLocation(registryKey, SchemaKind::Workflow));
}
} // namespace XmlSchemaValidator
