// What the account service's client and the content library's client have in common.
#pragma once

#include "CString.h"

class CVKAAccountInfo;

inline constexpr wchar_t kSoapEnvelopeNamespace[] = L"http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr wchar_t kXmlSchemaNamespace[] = L"http://www.w3.org/2001/XMLSchema";
inline constexpr wchar_t kXmlSchemaInstanceNamespace[] = L"http://www.w3.org/2001/XMLSchema-instance";
inline constexpr wchar_t kSoapActionHeader[] = L"SOAPAction: \"\"";

// A SOAP 1.1 request around the body, which goes in unchanged: the caller escapes its values.
CString SoapEnvelope(std::wstring_view body);

class CVKAWebServiceWrapperBase
{
public:
    virtual ~CVKAWebServiceWrapperBase() = default;

    // Whether an answer is in the response file. It may be a SOAP fault. The extra headers may be null.
    virtual bool PostSoapRequest(const wchar_t* /*url*/, const wchar_t* /*extraHeaders*/, const wchar_t* /*body*/,
                                 const wchar_t* /*responseFile*/)
    {
        return false;
    }
};

class CVKAWebServiceWrapper : public virtual CVKAWebServiceWrapperBase
{
public:
    bool PostSoapRequest(const wchar_t* url, const wchar_t* extraHeaders, const wchar_t* body,
                         const wchar_t* responseFile) override;
};

// Knows where a service's settings are. CVKAOnlineWebServices gives the account operations their meaning.
class CVKAOnlineWebServicesBase : public virtual CVKAWebServiceWrapperBase
{
public:
    virtual bool AuthenticateUser(const wchar_t* /*userId*/, const wchar_t* /*password*/, const wchar_t* /*language*/,
                                  const wchar_t* /*productVersion*/, CVKAAccountInfo& /*account*/)
    {
        return false;
    }
    virtual bool AuthenticateProfile(const wchar_t* /*profileId*/, const wchar_t* /*hash*/, const wchar_t* /*language*/,
                                     CVKAAccountInfo& /*account*/)
    {
        return false;
    }
    virtual int CreateAccount(const wchar_t* /*userId*/, const wchar_t* /*password*/, const wchar_t* /*nickname*/,
                              const wchar_t* /*country*/, const wchar_t* /*language*/, int /*flags*/)
    {
        return 0;
    }
    virtual bool AcceptedTOS(const wchar_t* /*profileId*/, int /*version*/) { return false; }

    // The product's key, under which the service's URL and the dump switch are found. An empty text is ignored.
    virtual void SetRegistryPath(const wchar_t* path);
    virtual const wchar_t* GetRegistryPath() const { return m_registryPath; }

    virtual int SignInUser(const wchar_t* /*userId*/, const wchar_t* /*password*/, const wchar_t* /*language*/,
                           CVKAAccountInfo& /*account*/)
    {
        return 0;
    }

    // The content library keeps the licence id here. An empty text is ignored.
    virtual void SetSecondText(const wchar_t* text);
    virtual const wchar_t* GetSecondText() const { return m_secondText; }

private:
    CString m_registryPath;
    CString m_secondText;
};
