// One request to the message server, and what is done with its answer.
#include "dimsgux/server/MsgUtil.h"

#include "dimsgux/server/AnswerFile.h"
#include "dimsgux/server/MsgExtractor.h"
#include "dimsgux/server/RequestLock.h"
#include "dimsgux/store/FeatureTracker.h"
#include "dimsgux/store/MsgPolicy.h"
#include "dimsgux/store/MsgTracker.h"
#include "nvxvka/base/DisableAutoDial.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/base/XmlHelper.h"
#include "nvxvka/net/CommunicationDump.h"
#include "nvxvka/net/HttpTransport.h"

namespace
{
constexpr wchar_t kRequestIdPath[] = L"/multipart/response[@type=\"message_tracking\"]/@requestid";
constexpr wchar_t kMessageTrackingStatusPath[] = L"/multipart/response[@type=\"message_tracking\"]/@status";
constexpr wchar_t kFeatureUsageStatusPath[] = L"/multipart/response[@type=\"feature_usage_track\"]/@status";
constexpr wchar_t kTrackingIdPath[] = L"/multipart/trackingids/@ibrtrackingid";
constexpr wchar_t kCookiesPath[] = L"/multipart/servercookies/cookie";

// This cookie is for all of the user's products.
constexpr wchar_t kPrivacyCookie[] = L"privacydefault";
constexpr wchar_t kSharedKey[] = L"Software\\Nuvix\\VKA";

void StoreServerCookies(const CString& baseKey, IXMLDOMDocument* answer)
{
    if (baseKey.IsEmpty())
        return;
    for (const IXMLDOMNodePtr& cookie : Dom::SelectNodes(answer, kCookiesPath))
    {
        const CString key = Dom::Attribute(cookie, L"key");
        const CString value = Dom::Attribute(cookie, L"value");
        SetServerDataValue(baseKey, key, value);
        if (EqualsNoCase(key, kPrivacyCookie))
            RegSetStringValue(HKEY_CURRENT_USER, kSharedKey, key, value);
    }
}

void StoreTrackingId(const CString& baseKey, IXMLDOMDocument* answer)
{
    const IXMLDOMNodePtr id = Dom::SelectNode(answer, kTrackingIdPath);
    if (id && !baseKey.IsEmpty())
        RegSetStringValue(HKEY_CURRENT_USER, baseKey, L"ibrtrackingid", Dom::Text(id));
}
} // namespace

namespace NVXVKA
{
// What lives for the length of one request. It runs under the request lock, for a client that has its core.
class CMsgUtil::Exchange
{
public:
    Exchange(CMsgUtil& client, const RequestOptions& options, IMessageData* listener, bool trackingOnly)
        : m_client(client), m_options(options), m_listener(listener), m_trackingOnly(trackingOnly),
          m_baseKey(client.GetBaseKeyPath()), m_cores(client.AllCores())
    {
        m_messageTracker.SetRegPath(client.GetMsgTrackKeyPath());
        m_featureTracker.SetRegPath(client.GetFeatureTrackKeyPath());
    }

    XmlResult Run()
    {
        IXMLDOMDocument2Ptr answer;
        XmlResult result = Post(m_client.BuildMultipart(m_baseKey, BuildItems()), answer);
        if (!result.Succeeded())
            return result;

        // Whatever becomes of the messages, the server has taken the reports: they must not be sent again.
        TakeRequestId(answer);
        m_messageTracker.ProcessResponse(XmlHelper::GetNodeText(answer, kMessageTrackingStatusPath));
        m_featureTracker.ProcessResponse(XmlHelper::GetNodeText(answer, kFeatureUsageStatusPath));

        if (!m_trackingOnly)
        {
            result = Guarded(XmlResult::UnknownError, [&] { return TakeMessages(answer); });
            StoreTrackingId(m_baseKey, answer);
        }
        StoreServerCookies(m_baseKey, answer);
        return result;
    }

private:
    WStringEx BuildItems()
    {
        if (m_options.preload)
            return m_client.BuildPreloadRequest();

        WStringEx items = m_trackingOnly ? WStringEx() : m_client.BuildMessagesRequest(m_options.fullRefresh);
        const CMsgPolicy policy(m_cores.front()->GetMsgPolicyStore());
        if (policy.IsMessageTrackingAllowed())
            items += m_messageTracker.BuildRequest();
        if (policy.IsFeatureUsageTrackingAllowed())
            items += m_featureTracker.BuildRequest();
        return items;
    }

    XmlResult Post(const WStringEx& request, IXMLDOMDocument2Ptr& answer) const
    {
        const AnswerFile file;
        if (!file)
            return XmlResult::UnknownError;
        CommunicationDump(m_baseKey).WriteRequest(L"RequestDump.txt", ToUtf8(request));
        {
            const CDisableAutoDial noDialling;
            const WStringEx url = GetMessageServerURL(m_baseKey);
            if (HttpPostGzip(url, L"content-type: text/xml", request, file.Path()) != kVkaSuccess)
                return XmlResult::NoResponse;
        }
        return file.Load(answer, m_baseKey, L"ServerDump1.txt");
    }

    void TakeRequestId(IXMLDOMDocument* answer)
    {
        if (const IXMLDOMNodePtr id = Dom::SelectNode(answer, kRequestIdPath))
        {
            const std::lock_guard lock(m_client.m_clientLock);
            m_client.m_requestId = Dom::Text(id);
        }
    }

    XmlResult TakeMessages(IXMLDOMDocument* answer)
    {
        FollowSwitchesMadeElsewhere();

        CMsgExtractor extractor(m_client.m_handler, m_cores);
        extractor.SetAutoUpdateAllowed(m_client.m_autoUpdateAllowed);
        extractor.SetRequestKind(m_client.m_requestKind);
        XmlResult result = extractor.ExtractResponse(answer, m_options);
        if (!result.Succeeded())
            return result;

        Log(LogLevel::Normal, L"Message Retrieval Success");
        SwitchCache(m_cores, m_options.activeCache);
        Log(LogLevel::Normal, L"Message cache switched");
        m_client.Notify(m_listener);
        return result;
    }

    // After another process's switch, the cache that counts as inactive here is the one that everybody else reads. Once
    // the switch is followed, the list loaded here comes from the cache about to be written, so it is reloaded too.
    void FollowSwitchesMadeElsewhere()
    {
        const bool listMoves = m_client.IsCacheSwitchedElsewhere();
        for (WVKACoreBase* core : m_cores)
        {
            if (core->GetMessageStorageInfo()->IsCacheSwitchedElsewhere())
                core->InitMessageStorage();
        }
        if (listMoves)
            m_client.Notify(m_listener);
    }

    CMsgUtil& m_client;
    const RequestOptions m_options;
    IMessageData* const m_listener;
    const bool m_trackingOnly;
    const WStringEx m_baseKey;

    // A core that is added meanwhile has had no cache prepared, and so takes no part in the switch.
    const std::vector<WVKACoreBase*> m_cores;

    WMsgTracker m_messageTracker;
    WFeatureTracker m_featureTracker;
};

XmlResult CMsgUtil::SendRequest(const RequestOptions& options, IMessageData* listener, bool trackingOnly) noexcept
{
    return Guarded(XmlResult::UnknownError, [&]() -> XmlResult {
        if (!MainCore() || ThisWorker::StopRequested())
            return XmlResult::UnknownError;
        const RequestLock lock;
        return lock ? Exchange(*this, options, listener, trackingOnly).Run() : XmlResult::UnknownError;
    });
}

bool CMsgUtil::IsRequestRunning() noexcept { return static_cast<bool>(RequestLock::Find()); }

void CMsgUtil::ReleaseRequestMutex() noexcept
{
    if (const UniqueHandle mutex = RequestLock::Find())
        ReleaseMutex(mutex.Get());
}
} // namespace NVXVKA
