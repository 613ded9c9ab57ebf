#pragma once

#include "interfaces/IIterativeXMLMessageSequencer.h"

struct IMessageData;

// Lives on the heap, and ends with Release. The message data must outlast it.
class WMsgCenterIterativeSequencer final : public IIterativeXMLMessageSequencer
{
public:
    explicit WMsgCenterIterativeSequencer(IMessageData* messageData) : m_messageData(messageData) {}

    bool SetDocument(DocumentHolder holder) override;
    void Release() noexcept override { delete this; }
    void Reset() override { m_queue.clear(); }
    IXMLDOMNodePtr GetNext() noexcept override;
    void GetMessageIDs(std::vector<const Entry*>& entries) override;
    CString MoveToNextID() override;
    void SetCurrentID(const CString& id) override { m_currentId = id; }

private:
    ~WMsgCenterIterativeSequencer() override = default;

    IXMLDOMDocumentPtr Document() const;
    IXMLDOMNodePtr FindSavedMessage() const;
    void FillQueue();

    DocumentHolder m_document;
    IMessageData* m_messageData;
    CString m_currentId;
    std::vector<Entry> m_queue;
    bool m_started = false;
};
