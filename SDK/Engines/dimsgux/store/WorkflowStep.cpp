/*
 * Works out which page a workflow step shows. A fixed URL wins; otherwise GetPage keeps the
 * messages that are valid and visible, ChooseMessage picks one by rank, and ResolveContentPaths
 * turns its content's local path into a page below the given folder. Both routes append the step's
 * parameters after a question mark.
 */
#include "dimsgux/store/WorkflowStep.h"

#include "dimsgux/store/MsgXml.h"
#include "interfaces/IMessageData.h"
#include "nvxvka/base/Paths.h"

#include <utility>

namespace
{
// Priority, then age. A message that ranks below the lowest is never shown.
using Rank = std::pair<int, std::uint64_t>;
constexpr Rank kLowestRank{-1, 0};

IXMLDOMNodePtr ChooseMessage(const std::vector<IXMLDOMNodePtr>& candidates)
{
    // A message without a rival is shown whatever its priority.
    if (candidates.size() == 1)
        return candidates.front();

    IXMLDOMNodePtr best;
    Rank bestRank = kLowestRank;
    for (const IXMLDOMNodePtr& message : candidates)
    {
        const Rank rank{MsgXml::GetPriority(message), MsgXml::GetModifiedTimestamp(message)};
        // Pairs compare by priority first: (2, 50) beats (1, 900). On a full tie the message added
        // later wins.
        if (rank >= bestRank)
        {
            best = message;
            bestRank = rank;
        }
    }
    return best;
}
} // namespace

namespace NVXVKA
{
void CWorkflowStep::SetUrl(const wchar_t* url) { m_url = WStringEx(url).Trim(); }

void CWorkflowStep::SetParams(const wchar_t* params) { m_params = WStringEx(params).Trim(); }

void CWorkflowStep::SetCount(const wchar_t* count) { m_count = CString(count) == L"true"; }

bool CWorkflowStep::GetPage(WStringEx& url, WStringEx& messageId, IMessageData* messageData, const wchar_t* folder)
{
    url.Empty();
    messageId.Empty();
    if (!m_url.IsEmpty())
    {
        url = m_url + L"?" + m_params;
        return true;
    }

    std::vector<IXMLDOMNodePtr> candidates;
    for (const IXMLDOMNodePtr& message : m_pages)
    {
        // Without message data no message qualifies, so only a fixed URL can give a page.
        if (messageData && messageData->IsMessageValid(message, std::nullopt) && messageData->IsMessageVisible(message))
            candidates.push_back(message);
    }
    return ResolveContentPaths(ChooseMessage(candidates), url, messageId, folder);
}

bool CWorkflowStep::ResolveContentPaths(IXMLDOMNode* message, WStringEx& url, WStringEx& messageId,
                                        const wchar_t* folder)
{
    WStringEx localPath = Dom::Attribute(Dom::SelectNode(message, L".//contents/content"), L"localpath");
    std::optional<WStringEx> page = JoinUntrustedPath(OrEmpty(folder), localPath.Trim());
    // The outputs are left as the caller passed them; GetPage has emptied them beforehand.
    if (!page)
        return false;

    // Done before the parameters are appended, so that slashes in the query survive.
    page->Replace(L'/', L'\\');
    url = *page + L"?" + m_params;
    messageId = MsgXml::GetMessageId(message);
    return true;
}
} // namespace NVXVKA
