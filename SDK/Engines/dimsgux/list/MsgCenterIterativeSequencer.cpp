#include "dimsgux/list/MsgCenterIterativeSequencer.h"

#include "dimsgux/store/MsgXml.h"
#include "interfaces/IMessageData.h"
#include "nvxvka/base/Guarded.h"

#include <algorithm>

bool WMsgCenterIterativeSequencer::SetDocument(DocumentHolder holder)
{
    m_document = std::move(holder);
    return true;
}

void WMsgCenterIterativeSequencer::Reset()
{
    const std::lock_guard lock(m_lock);
    m_queue.clear();
}

void WMsgCenterIterativeSequencer::SetCurrentID(const CString& id)
{
    const std::lock_guard lock(m_lock);
    m_currentId = id;
}

IXMLDOMDocumentPtr WMsgCenterIterativeSequencer::Document() const { return m_document ? m_document() : nullptr; }

IXMLDOMNodePtr WMsgCenterIterativeSequencer::GetNext() noexcept
{
    const std::lock_guard lock(m_lock);
    return Guarded(nullptr, [this]() -> IXMLDOMNodePtr {
        if (!std::exchange(m_started, true))
        {
            if (IXMLDOMNodePtr saved = FindSavedMessage())
                return saved;
        }

        FillQueue();
        return m_queue.empty() ? nullptr : MsgXml::GetMessageNode(Document(), MoveToNextID());
    });
}

// Since it was saved the message may have expired, and it may have been saved by another application of the suite.
IXMLDOMNodePtr WMsgCenterIterativeSequencer::FindSavedMessage() const
{
    if (m_currentId.IsEmpty() || !m_messageData)
        return nullptr;

    const IXMLDOMNodePtr message = MsgXml::GetMessageNode(Document(), m_currentId);
    const bool applies = MsgXml::IsMessageInContext(message, m_messageData->GetAppContext()) &&
                         m_messageData->IsMessageValid(message, std::nullopt) &&
                         m_messageData->IsMessageVisible(message);
    return applies ? message : nullptr;
}

void WMsgCenterIterativeSequencer::FillQueue()
{
    if (!m_started || !m_queue.empty() || !m_messageData)
        return;

    const IXMLDOMNodeListPtr selection =
        m_messageData->SelectMessages(nullptr, true, Document(), m_messageData->GetAppContext());
    std::vector<Entry> queue;
    for (const IXMLDOMNodePtr& message : Dom::Items(selection))
        queue.push_back(
            {MsgXml::GetMessageId(message), static_cast<std::uint64_t>(MsgXml::GetModifiedTimestamp(message))});

    std::ranges::stable_sort(queue, std::greater(), &Entry::modified);
    m_queue = std::move(queue);
}

void WMsgCenterIterativeSequencer::GetMessageIDs(std::vector<const Entry*>& entries)
{
    const std::lock_guard lock(m_lock);
    FillQueue();
    for (const Entry& entry : m_queue)
        entries.push_back(&entry);
}

CString WMsgCenterIterativeSequencer::MoveToNextID()
{
    const std::lock_guard lock(m_lock);
    if (m_queue.empty())
        return m_currentId;

    const auto current = std::ranges::find(m_queue, m_currentId, &Entry::id);
    const bool wraps = current == m_queue.end() || current + 1 == m_queue.end();
    m_currentId = wraps ? m_queue.front().id : current[1].id;
    return m_currentId;
}
