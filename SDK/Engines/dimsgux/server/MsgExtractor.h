#pragma once

#include "dimsgux/list/MsgXMLHandler.h"
#include "dimsgux/server/CachedList.h"
#include "interfaces/IMessageData.h"

#include <set>
#include <vector>

namespace NVXVKA
{
// Turns the messages of one answer, and of the documents that it redirects to, into the cores' caches. It writes the
// inactive caches unless the options say otherwise, and after a success every one of those is fit to be switched to.
// It serves one thread, which holds the request lock.
class CMsgExtractor
{
public:
    // There is at least one core, and the main one is first. Nothing is owned.
    CMsgExtractor(CMsgXMLHandler& handler, std::vector<WVKACoreBase*> cores);

    // Update messages become download jobs only when both this and the request's options allow it.
    void SetAutoUpdateAllowed(bool allowed) noexcept { m_autoUpdateAllowed = allowed; }
    void SetRequestKind(MessageTypeFilter kind) noexcept { m_requestKind = kind; }

    // Changes the answer as it goes. A cache file that cannot be saved is thrown as ComError.
    XmlResult ExtractResponse(IXMLDOMDocument* answer, const RequestOptions& options);

private:
    // The answer or a document fetched for it, and the product that it is meant for.
    struct Source
    {
        IXMLDOMDocumentPtr document;
        WVKACoreBase* core;
        bool autoUpdate;
        int depth; // the redirects that led here
    };

    XmlResult ExtractDocument(const Source& source);
    std::optional<CString> GetResponseStatus(IXMLDOMDocument* document) const;
    XmlResult SplitResponse(IXMLDOMDocument* document, IXMLDOMNodePtr& messages, IXMLDOMNodePtr& workflows) const;
    XmlResult ExtractRedirects(const Source& source);
    std::optional<Source> Addressee(IXMLDOMNode* redirect, const Source& source) const;
    XmlResult LoadXmlFile(const CString& url, int index, IXMLDOMDocumentPtr& document) const;
    XmlResult ExtractMessagesContent(const Source& source);
    IXMLDOMNodePtr Select(IXMLDOMDocument* document, const wchar_t* pathInResponse) const;
    CString PathInResponse(const wchar_t* path) const;

    XmlResult SaveMessages(IXMLDOMNode* messages, bool autoUpdate);
    XmlResult SaveWorkflowMessages(WVKACoreBase& core, IXMLDOMNode* workflows, const MessageIds& keep);
    XmlResult DeleteObsoleteMessage(const CachedList& list, const MessageIds& keep) const;
    XmlResult CompleteCaches();
    bool SeedCacheFolder(WVKACoreBase& core, const ListKind& kind);
    bool CarryOver(WVKACoreBase& core, const ListKind& kind);
    CachedList Target(WVKACoreBase& core, const ListKind& kind) const;
    void CollectUpdateMessages(IXMLDOMNode* messages, const CString& folder);

    WVKACoreBase& MainCore() const noexcept { return *m_cores.front(); }

    CMsgXMLHandler& m_handler;
    std::vector<WVKACoreBase*> m_cores;
    bool m_autoUpdateAllowed = false;
    MessageTypeFilter m_requestKind = MessageTypeFilter::All;

    // Of the extraction in progress.
    RequestOptions m_options;
    int m_version = 1;
    std::set<WStringEx> m_seededFolders;
    MessageIds m_messageIds;
    MessageIds m_autoUpdateIds;
};
} // namespace NVXVKA
