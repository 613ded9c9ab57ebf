// Reading an answer: its version, its status and its redirects.
#include "dimsgux/server/MsgExtractor.h"

#include "dimsgux/server/AnswerFile.h"
#include "dimsgux/server/MsgUtil.h"
#include "dimsgux/store/MsgPolicy.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/TextHelpers.h"
#include "nvxvka/base/XmlHelper.h"
#include "nvxvka/net/HttpTransport.h"

#include <algorithm>

namespace NVXVKA
{
namespace
{
constexpr int kInlineVersion = 1;
constexpr int kPerProductVersion = 3;
constexpr int kMaxRedirectDepth = 5;

// A preload's id lists too are read from the "messages" response.
MessageIds GetMessageIdList(IXMLDOMDocument* document, const ListKind& kind)
{
    const CString path = FormatText(L"/multipart/response[@type=\"messages\"]/%s/@ids", kind.idList);
    MessageIds ids;
    for (const CString& id : SplitString(XmlHelper::GetNodeText(document, path), L','))
    {
        if (!id.IsEmpty())
            ids.emplace(id.GetString());
    }
    return ids;
}

XmlResult Refusal(IXMLDOMDocument* document)
{
    IXMLDOMNodePtr reason;
    ThrowIfFailed(Dom::SelectNode(document, L"/multipart/response")->get_firstChild(reason.Put()));
    return {XmlResult::ExtractionError, Trimmed(Dom::Text(reason))};
}

// Rules and contents are stored with the values of the product that they were fetched for.
void ReplaceTokensInDocument(IXMLDOMDocument* document, CMessageStorageInfo& storage)
{
    for (const wchar_t* path : {L"//messages/message/@validity", L"//wm:workflowmessages/wm:workflowmessage/@validity",
                                L"//messages/message/@visibility",
                                L"//wm:workflowmessages/wm:workflowmessage/@visibility", L".//contents/content"})
    {
        for (const IXMLDOMNodePtr& node : Dom::SelectNodes(document, path))
        {
            const CString text = Dom::Text(node);
            if (const WStringEx replaced = storage.ReplaceTokens(text); replaced != text)
                Dom::SetText(node, replaced);
        }
    }
}

// Stricter than the engine's own policy: whatever is set must be "opt-in".
bool TakesAutoUpdates(WVKACoreBase& core)
{
    const CString option = core.GetMsgPolicyStore()->GetValue(PolicyOption::kAutoUpdate);
    return option.IsEmpty() || EqualsNoCase(option, PolicyValue::kOptIn);
}
} // namespace

CMsgExtractor::CMsgExtractor(CMsgXMLHandler& handler, std::vector<WVKACoreBase*> cores)
    : m_handler(handler), m_cores(std::move(cores))
{
}

XmlResult CMsgExtractor::ExtractResponse(IXMLDOMDocument* answer, const RequestOptions& options)
{
    m_options = options;
    m_seededFolders.clear();
    m_messageIds.clear();
    m_autoUpdateIds.clear();

    const IXMLDOMNodePtr version = Select(answer, L"@version");
    m_version = version ? _wtoi(Dom::Text(version)) : kInlineVersion;
    if (m_version < kInlineVersion || m_version > kPerProductVersion)
        return {XmlResult::InvalidXml, FormatText(L"response version: %d", m_version)};

    const XmlResult result = ExtractDocument({answer, &MainCore(), options.autoUpdate, 0});
    return result.Succeeded() ? CompleteCaches() : result;
}

// A fetched document is read by the rules of the answer's version, whatever its own.
XmlResult CMsgExtractor::ExtractDocument(const Source& source)
{
    const std::optional<CString> status = GetResponseStatus(source.document);
    const bool redirects = m_version != kInlineVersion && status && EqualsNoCase(*status, L"redirect");
    return redirects ? ExtractRedirects(source) : ExtractMessagesContent(source);
}

std::optional<CString> CMsgExtractor::GetResponseStatus(IXMLDOMDocument* document) const
{
    const IXMLDOMNodePtr status = Select(document, L"@status");
    return status ? std::optional(Dom::Text(status)) : std::nullopt;
}

XmlResult CMsgExtractor::SplitResponse(IXMLDOMDocument* document, IXMLDOMNodePtr& messages,
                                       IXMLDOMNodePtr& workflows) const
{
    return Guarded({XmlResult::ExtractionError, L"Unknown Error"}, [&]() -> XmlResult {
        const std::optional<CString> status = GetResponseStatus(document);
        if (!status)
            return {XmlResult::ExtractionError, L"Status attribute not present in the message response"};
        if (!EqualsNoCase(*status, L"ok"))
            return Refusal(document);

        CMsgUtil::ResetLaunchCount(MainCore().RegPathName());
        messages = Select(document, kMessageList.root);
        workflows = Select(document, kWorkflowList.root);
        return messages ? XmlResult() : XmlResult(XmlResult::ExtractionError, L"No Messages in the response");
    });
}

// One failure fails all: the messages of a document that was passed over would be deleted as no longer listed.
XmlResult CMsgExtractor::ExtractRedirects(const Source& source)
{
    if (source.depth == kMaxRedirectDepth)
        return {XmlResult::ExtractionError, L"Redirects are nested too deeply"};

    const IXMLDOMNodeListPtr redirects = Dom::SelectNodeList(source.document, PathInResponse(L"redirects/redirect"));
    if (!redirects)
        return {XmlResult::ExtractionError, L"URL redirect was not found"};

    int index = -1;
    for (const IXMLDOMNodePtr& redirect : Dom::Items(redirects))
    {
        ++index;
        std::optional<Source> next = Addressee(redirect, source);
        if (!next)
            continue;

        XmlResult result = LoadXmlFile(Dom::Attribute(redirect, L"url"), index, next->document);
        if (result.Succeeded())
            result = ExtractDocument(*next);
        if (!result.Succeeded())
            return result;
    }
    return XmlResult::Success;
}

// Whom the redirect's document is for. Nobody when the redirect is incomplete, or names a product that is not here.
std::optional<CMsgExtractor::Source> CMsgExtractor::Addressee(IXMLDOMNode* redirect, const Source& source) const
{
    Source next{nullptr, source.core, source.autoUpdate, source.depth + 1};
    const std::optional<CString> url = Dom::FindAttribute(redirect, L"url");
    if (m_version != kPerProductVersion)
        return url ? std::optional(next) : std::nullopt;

    const CString license = Dom::Attribute(redirect, L"licenseid");
    const CString sourceId = Dom::Attribute(redirect, L"sourceid");
    if (!url || url->IsEmpty() || license.IsEmpty() || sourceId.IsEmpty())
        return std::nullopt;
    Log(LogLevel::Verbose, L"Retrieve content for licenseid: %s, sourceId: %s, URL:%s", license, sourceId, *url);

    const auto core = std::ranges::find_if(m_cores, [&](WVKACoreBase* candidate) {
        const CMessageStorageInfo& storage = *candidate->GetMessageStorageInfo();
        return storage.GetLicense() == license && storage.GetSourceId() == sourceId;
    });
    if (core == m_cores.end())
        return std::nullopt;
    next.core = *core;
    next.autoUpdate = source.autoUpdate && TakesAutoUpdates(**core);
    return next;
}

XmlResult CMsgExtractor::LoadXmlFile(const CString& url, int index, IXMLDOMDocumentPtr& document) const
{
    const AnswerFile file;
    if (!file)
        return XmlResult::UnknownError;
    if (HttpGetToFile(url, file.Path()) != kVkaSuccess)
        return XmlResult::NoResponse;

    IXMLDOMDocument2Ptr loaded;
    XmlResult result = file.Load(loaded, MainCore().RegPathName(), FormatText(L"ServerDump2-%d.txt", index));
    document = loaded;
    if (result.GetCode() != XmlResult::InvalidXml)
        return result;

    // The document is empty, and is refused for having no status.
    Log(LogLevel::Normal, L"Failed to load XML file: %s", file.Path());
    return XmlResult::Success;
}

XmlResult CMsgExtractor::ExtractMessagesContent(const Source& source)
{
    IXMLDOMNodePtr messages;
    IXMLDOMNodePtr workflows;
    XmlResult result = SplitResponse(source.document, messages, workflows);
    if (!result.Succeeded())
        return result;

    ReplaceTokensInDocument(source.document, *source.core->GetMessageStorageInfo());
    m_messageIds.merge(GetMessageIdList(source.document, kMessageList));
    result = SaveMessages(messages, source.autoUpdate);
    if (CVKALogger::IsLogging(LogLevel::Verbose))
    {
        Log(LogLevel::Verbose, L"Number of message elements after ExtractMessagesContent: %d",
            Dom::Count(Dom::SelectNodeList(messages, kMessageList.entry)));
    }
    if (!result.Succeeded())
        return result;
    return SaveWorkflowMessages(*source.core, workflows, GetMessageIdList(source.document, kWorkflowList));
}

IXMLDOMNodePtr CMsgExtractor::Select(IXMLDOMDocument* document, const wchar_t* pathInResponse) const
{
    return Dom::SelectNode(document, PathInResponse(pathInResponse));
}

CString CMsgExtractor::PathInResponse(const wchar_t* path) const
{
    const wchar_t* type = m_options.preload ? L"preload_messages" : L"messages";
    return FormatText(L"/multipart/response[@type=\"%s\"]/%s", type, path);
}
} // namespace NVXVKA
