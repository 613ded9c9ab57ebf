#include "content/DamRequest.h"

#include "Addresses.h"
#include "content/DamAuthenticationInfo.h"
#include "nvxvka/base/Escape.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/net/HttpTransport.h"
#include "nvxvka/net/VKAWebServiceWrapper.h"
#include "platform/Text.h"

namespace
{
constexpr wchar_t kPrologue[] = LR"(<?xml version="1.0" encoding="utf-8"?>)";

CString Element(const wchar_t* name, const CString& xml)
{
    return CString(L"<") + name + L'>' + xml + L"</" + name + L'>';
}
} // namespace

DamCaller DamCaller::Of(const CDamAuthenticationInfo& session)
{
    return {.licenseId = session.GetLicenseId(),
            .subscriptionId = session.GetSubscriptionId(),
            .profileId = session.GetProfileId(),
            .sessionKey = session.GetSessionKey()};
}

DamArguments DamArguments::Of(const CDamAuthenticationInfo& session)
{
    return DamArguments().Text(L"profileId", session.GetProfileId()).Text(L"sessionKey", session.GetSessionKey());
}

DamArguments& DamArguments::Text(const wchar_t* name, const CString& value)
{
    m_xml += Element(name, EscapeXmlValue(value));
    return *this;
}

DamArguments& DamArguments::Number(const wchar_t* name, int value) { return Text(name, std::to_wstring(value)); }

DamArguments& DamArguments::Flag(const wchar_t* name, bool value) { return Text(name, value ? L"true" : L"false"); }

DamArguments& DamArguments::Items(const wchar_t* name, std::span<const CString> values)
{
    DamArguments items;
    for (const CString& value : values)
        items.Text(L"items", value);
    m_xml += Element(name, items.m_xml);
    return *this;
}

CString BuildDamHeaders(const DamOperation& operation, const DamCaller& caller)
{
    CString block = CString(kSoapActionHeader) + L'\n';
    if (operation.method)
        block += HeaderLine(L"method", operation.method);
    for (const DamHeader& header : operation.headers)
    {
        const CString& value = caller.*header.value;
        block += HeaderLine(header.name, header.quoted ? L"\"" + value + L'"' : value);
    }
    return block;
}

CString BuildDamEnvelope(const DamOperation& operation, const DamArguments& arguments)
{
    const CString content = operation.wrapper ? Element(operation.wrapper, arguments.Xml()) : arguments.Xml();
    const CString body = FormatText(LR"(<%s xmlns="%s">%s</%s>)", operation.element, Addresses::kContentNamespace,
                                    content, operation.element);
    if (operation.envelope == DamEnvelope::Authentication)
        return SoapEnvelope(body);

    return FormatText(LR"(%s<soap:Envelope xmlns:xsi="%s" xmlns:xsd="%s" xmlns:soap="%s">)"
                      L"<soap:Body>%s</soap:Body></soap:Envelope>",
                      operation.envelope == DamEnvelope::WithPrologue ? kPrologue : L"", kXmlSchemaInstanceNamespace,
                      kXmlSchemaNamespace, kSoapEnvelopeNamespace, body);
}

CString BuiltInContentURL(const wchar_t* path) { return WithoutTrailingSeparators(Addresses::kContentService) + path; }
