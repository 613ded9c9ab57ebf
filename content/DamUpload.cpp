#include "content/DamUpload.h"

#include "Addresses.h"
#include "nvxvka/base/Escape.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/net/VKAWebServiceWrapper.h"
#include "platform/Com.h"
#include "platform/Text.h"

namespace
{
constexpr wchar_t kSoapEncodingNamespace[] = L"http://schemas.xmlsoap.org/soap/encoding/";

// With its dot; empty when there is none.
CString ExtensionOf(const CString& path)
{
    const CString name = FileNameOf(path);
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot);
}

CString CreateAssetGUID()
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        return {};

    CString text = FormatText(L"%08X%04X%04x", guid.Data1, guid.Data2, guid.Data3);
    for (const unsigned char byte : guid.Data4)
        text += FormatText(L"%02X", byte);
    return text;
}

CString Today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatText(L"%02d/%02d/%04d", now.wMonth, now.wDay, now.wYear);
}

// A part's boundary and its first header, without the end of that line.
CString PartHead(const wchar_t* name)
{
    return FormatText(L"--%s\r\nContent-Disposition: form-data; name=\"%s\"", kUploadBoundary, name);
}

CString FormField(const wchar_t* name, const CString& value) { return PartHead(name) + L"\r\n\r\n" + value + L"\r\n"; }

CString BuildUploadAttributes(const CString& path, const CDamAuthenticationInfo& session)
{
    const struct
    {
        const wchar_t* label;
        const wchar_t* type;
        CString value;
    } attributes[] = {
        {L"file_extension", L"string", ExtensionOf(path).Mid(1)},
        {L"original_file_name", L"string", FileNameOf(path)},
        {L"date_of_upload", L"string", Today()},
        {L"owner_nickname", L"string", session.GetUserNickname()},
        {L"owner_profile_id", L"string", session.GetProfileId()},
        {L"entitlement", L"string", L"standard"},
        {L"owner_type", L"string", L"user"},
        {L"hotness_calculated_rate", L"int", L"0"},
        {L"net_rating", L"int", L"0"},
        {L"TotalFlagged_brokenfile", L"int", L"0"},
        {L"TotalFlagged_copyright", L"int", L"0"},
        {L"TotalFlagged_objectionable", L"int", L"0"},
        {L"TotalFlagged_wrongcategory", L"int", L"0"},
        {L"total_downloads", L"int", L"0"},
        {L"total_favourites", L"int", L"0"},
        {L"total_rating", L"int", L"0"},
        {L"version_added_in", L"string", L" "},
    };

    CString xml;
    for (const auto& attribute : attributes)
    {
        xml += FormatText(L"<attribute>\n<label type=\"soapenc:string\">%s</label>\n"
                          L"<value type=\"soapenc:%s\">%s</value>\n</attribute>\n",
                          attribute.label, attribute.type, EscapeXmlValue(attribute.value));
    }
    return xml;
}
} // namespace

CString CreateUploadName(const CString& path) { return CreateAssetGUID() + ExtensionOf(path); }

std::unique_ptr<HttpRequestPostData> BuildMultipartUploadBody(const CString& uploadName, const CString& path,
                                                              const CDamAuthenticationInfo& session)
{
    std::unique_ptr<HttpRequestPostData> file = HttpRequestPostData::CreateFromFile(path);
    if (!file)
        return nullptr;

    const CString before = FormField(L"Filename", uploadName) + FormField(L"sessionKey", session.GetSessionKey()) +
                           PartHead(L"Filedata") + L"; filename=\"" + uploadName +
                           L"\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    const CString after = L"\r\n" + FormField(L"Upload", L"Submit Query") + L"--" + kUploadBoundary + L"--";

    std::unique_ptr<HttpRequestPostData> body = HttpRequestPostData::CreateFromString(ToUtf8(before));
    body->SetNext(std::move(file))->SetNext(HttpRequestPostData::CreateFromString(ToUtf8(after)));
    return body;
}

CString BuildImportAssetEnvelope(const CString& uploadName, const CString& path, int categoryId,
                                 const CDamAuthenticationInfo& session)
{
    const CString arguments =
        FormatText(LR"(<in0 xsi:type="xsd:string">%s</in0><in1 xsi:type="xsd:string">%s</in1>)"
                   LR"(<in2 xsi:type="xsd:int">%d</in2><in3 xsi:type="xsd:int">1</in3>)"
                   LR"(<in4 SOAP-ENC:arrayType="tns1:LabelValueBean[]" xsi:type="SOAP-ENC:Array" )"
                   LR"(xmlns:SOAP-ENC="%s" xmlns:tns1="%s">)"
                   L"\n%s</in4>",
                   EscapeXmlValue(session.GetSessionKey()), EscapeXmlValue(uploadName), categoryId,
                   kSoapEncodingNamespace, Addresses::kImportBeanNamespace, BuildUploadAttributes(path, session));

    return FormatText(LR"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="%s" xmlns:xsd="%s" xmlns:xsi="%s">)"
                      LR"(<SOAP-ENV:Body SOAP-ENV:encodingStyle="%s"><ns0:importAsset xmlns:ns0="%s">)"
                      L"%s</ns0:importAsset></SOAP-ENV:Body>\n</SOAP-ENV:Envelope>",
                      kSoapEnvelopeNamespace, kXmlSchemaNamespace, kXmlSchemaInstanceNamespace, kSoapEncodingNamespace,
                      Addresses::kImportNamespace, arguments);
}
