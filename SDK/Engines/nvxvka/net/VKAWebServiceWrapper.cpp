#include "nvxvka/net/VKAWebServiceWrapper.h"

#include "nvxvka/base/Guarded.h"
#include "nvxvka/net/HttpTransport.h"
#include "platform/Text.h"

CString SoapEnvelope(std::wstring_view body)
{
    return FormatText(LR"(<?xml version="1.0" encoding="utf-8"?>)"
                      LR"(<soap:Envelope xmlns:soap="%s" xmlns:xsi="%s" xmlns:xsd="%s"><soap:Body>)",
                      kSoapEnvelopeNamespace, kXmlSchemaInstanceNamespace, kXmlSchemaNamespace) +
           CString(body) + L"</soap:Body></soap:Envelope>";
}

bool CVKAWebServiceWrapper::PostSoapRequest(const wchar_t* url, const wchar_t* extraHeaders, const wchar_t* body,
                                            const wchar_t* responseFile)
{
    return Guarded(false, [&] {
        const CString headers = CString(kSoapActionHeader) + L'\n' + extraHeaders;
        return HttpPostGzip(url, headers, SoapEnvelope(OrEmpty(body)), responseFile) == kVkaSuccess;
    });
}

void CVKAOnlineWebServicesBase::SetRegistryPath(const wchar_t* path)
{
    if (!IsNullOrEmpty(path))
        m_registryPath = path;
}

void CVKAOnlineWebServicesBase::SetSecondText(const wchar_t* text)
{
    if (!IsNullOrEmpty(text))
        m_secondText = text;
}
