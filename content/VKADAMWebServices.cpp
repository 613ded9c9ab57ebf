// The frame of every call, the workers, and the opening of a session.
#include "content/VKADAMWebServices.h"

#include "content/DamOperations.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/XmlHelper.h"
#include "platform/Window.h"

#include <algorithm>

namespace
{
constexpr DWORD kStopWorkersMs = 3000;

constexpr struct
{
    int code;
    eVKA_FUNCTIONS_RETURN result;
} kServiceErrors[] = {
    {3001, kVkaRefused},          {3004, kVkaRefused},         {3005, kVkaInvalidArgument},  {3006, kVkaRefused},
    {3007, kVkaConflict},         {3008, kVkaInvalidArgument}, {3009, kVkaServiceError3009}, {3010, kVkaConflict},
    {3011, kVkaServiceError3011}, {3014, kVkaOffline},         {3015, kVkaConflict},
};

// Times a scope that may have no tag.
class TaggedScope
{
public:
    explicit TaggedScope(const wchar_t* tag)
    {
        if (tag)
            m_logger.emplace(tag);
    }

private:
    std::optional<NVXVKA::CVKAPerformanceLogger> m_logger;
};

eVKA_FUNCTIONS_RETURN GetResponseErrorCode(IXMLDOMNode* response)
{
    const int code = _wtoi(Dom::Attribute(Dom::SelectNode(response, L"error"), L"code"));
    for (const auto& error : kServiceErrors)
    {
        if (error.code == code)
            return error.result;
    }
    return kVkaFailure;
}

eVKA_FUNCTIONS_RETURN CheckResponseStatus(const wchar_t* responseFile, const wchar_t* operation,
                                          IXMLDOMNodePtr& response, IXMLDOMDocumentPtr* document)
{
    const IXMLDOMDocumentPtr answer = Dom::ParseFile(responseFile);
    if (!answer)
        return kVkaResponseNotXml;
    if (document)
        *document = answer;

    response = Dom::SelectNode(answer, FormatText(L"//soapenv:Envelope/soapenv:Body/%sResponse/response", operation));
    if (!response)
        return kVkaElementMissing;
    return Dom::Attribute(response, L"status") == L"true" ? kVkaSuccess : GetResponseErrorCode(response);
}

DamEntitlement ReadEntitlement(IXMLDOMNode* element)
{
    DamEntitlement entitlement{Dom::Attribute(element, L"group"), {}};
    const CString state = Dom::Attribute(element, L"state");
    for (const IXMLDOMNodePtr& feature : Dom::SelectNodes(element, L"feature"))
    {
        if (EqualsNoCase(Dom::Attribute(feature, L"enabledWhenState"), state))
            entitlement.features.push_back(Dom::Text(feature));
    }
    return entitlement;
}

eVKA_FUNCTIONS_RETURN ParseAuthenticationResponse(IXMLDOMNode* response, CDamAuthenticationInfo& session)
{
    if (const IXMLDOMNodePtr key = Dom::SelectNode(response, L"sessionKey"))
        session.SetSessionKey(Dom::Text(key));
    if (const IXMLDOMNodePtr url = XmlHelper::FindByAttribute(response, L"url", L"tag", L"default"))
        session.SetURL(kDefaultUrlTag, Dom::Text(url));
    if (const IXMLDOMNodePtr url = XmlHelper::FindByAttribute(response, L"url", L"tag", L"getCategoryXML"))
        session.SetURL(kCategoryUrlTag, Dom::Text(url));
    if (const IXMLDOMNodePtr ttl = Dom::SelectNode(response, L"ttl"))
        session.SetTTL(_wtoi64(Dom::Text(ttl)));
    if (const IXMLDOMNodePtr nickname = Dom::SelectNode(response, L"usernickname"))
        session.SetUserNickname(Dom::Text(nickname));

    session.ClearEntitlements();
    if (const IXMLDOMNodePtr entitlements = Dom::SelectNode(response, L"//entitlements"))
    {
        session.SetMainGroup(Dom::Attribute(entitlements, L"maingroup"));
        for (const IXMLDOMNodePtr& element : Dom::SelectNodes(entitlements, L"entitlement"))
            session.AddEntitlement(ReadEntitlement(element));
    }
    return kVkaSuccess;
}
} // namespace

void CVKADAMWebServices::StopWorkers() noexcept
{
    for (const auto& worker : m_workers)
        worker->StopThread(0);

    // A worker may be inside the host's sink, and that may be waiting for this very thread.
    DeliverSentMessagesUntil([&] { return std::ranges::none_of(m_workers, &CVKAWebRequestRunner::IsRunning); },
                             kStopWorkersMs);
    m_workers.clear();
}

// Null when there is no thread to be had.
std::shared_ptr<CVKAWebRequestRunner> CVKADAMWebServices::StartWorker(std::unique_ptr<CVKAWebRequest> chain)
{
    std::erase_if(m_workers, [](const auto& worker) { return !worker->IsRunning(); });

    const auto& runner =
        m_workers.emplace_back(std::make_shared<CVKAWebRequestRunner>(std::move(chain), CString(), GetRegistryPath()));
    runner->SetAsync(true);
    return runner->StartThread() == kVkaSuccess ? runner : nullptr;
}

CString CVKADAMWebServices::ReadSetting(const wchar_t* name, const CString& defaultValue) const
{
    const CString value = ReadWebSetting(GetRegistryPath(), name);
    return value.IsEmpty() ? defaultValue : value;
}

CString CVKADAMWebServices::GetServiceURL() const
{
    return ReadSetting(L"DAMWebServiceURL", BuiltInContentURL(L"/damws/services/DAMSOAP"));
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::CallSOAPMethod(const DamOperation& operation, const DamCaller& caller,
                                                         const DamArguments& arguments, const Reader& reader,
                                                         IXMLDOMDocumentPtr* document) const
{
    const TaggedScope call(operation.tag);
    const CString envelope = BuildDamEnvelope(operation, arguments);

    auto request = std::make_unique<CVKAWebRequest>(operation.name);
    request->SetURL(GetServiceURL());
    request->SetMethod(CVKAWebRequest::Method::Post);
    request->SetHeaders(BuildDamHeaders(operation, caller));
    request->SetBody(envelope);
    request->SetResponseFile(GetServerDumpFileName());
    request->SetResponseHandler([&](const wchar_t* responseFile, void*) {
        const TaggedScope reading(operation.readerTag);
        IXMLDOMNodePtr response;
        const eVKA_FUNCTIONS_RETURN status = CheckResponseStatus(responseFile, operation.element, response, document);
        return status == kVkaSuccess && reader ? reader(response) : status;
    });
    return CVKAWebRequestRunner(std::move(request), envelope, GetRegistryPath()).Execute();
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::DAMAuthenticateGroup(const CString& profileId, const CString& subscriptionId,
                                                               const CString& licenseId, Session& session,
                                                               const CString& productVersion,
                                                               const CString& productId) const
{
    return CallSOAPMethod(DamOperations::kAuthenticateGroup,
                          {.licenseId = licenseId,
                           .subscriptionId = subscriptionId,
                           .profileId = profileId,
                           .productVersion = productVersion},
                          DamArguments()
                              .Text(L"profileId", profileId)
                              .Text(L"subscriptionId", subscriptionId)
                              .Text(L"licenseId", licenseId)
                              .Text(L"productVersion", productVersion)
                              .Text(L"productId", productId),
                          [&](IXMLDOMNode* response) { return ParseAuthenticationResponse(response, session); });
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::DAMAuthenticateProduct(const CString& licenseId, const CString& sourceId,
                                                                 Session& session, const CString& productVersion) const
{
    return CallSOAPMethod(DamOperations::kAuthenticateProduct,
                          {.licenseId = licenseId, .productVersion = productVersion},
                          DamArguments().Text(L"licenseId", licenseId).Text(L"sourceId", sourceId),
                          [&](IXMLDOMNode* response) { return ParseAuthenticationResponse(response, session); });
}
