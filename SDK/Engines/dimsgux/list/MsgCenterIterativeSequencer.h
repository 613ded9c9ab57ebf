#pragma once

#include "interfaces/IIterativeXMLMessageSequencer.h"
#include "nvxvka/base/CriticalSection.h"

struct IMessageData;

// Lives on the heap, and ends with Release. The message data must outlast it.
class WMsgCenterIterativeSequencer final : public IIterativeXMLMessageSequencer
{
public:
    explicit WMsgCenterIterativeSequencer(IMessageData* messageData) : m_messageData(messageData) {}

    bool SetDocument(DocumentHolder holder) override;
    void Release() noexcept override { delete this; }
    void Reset() override;
    IXMLDOMNodePtr GetNext() noexcept override;
    void GetMessageIDs(std::vector<const Entry*>& entries) override;
    CString MoveToNextID() override;
    void SetCurrentID(const CString& id) override;

private:
    ~WMsgCenterIterativeSequencer() override = default;

    IXMLDOMDocumentPtr Document() const;
    IXMLDOMNodePtr FindSavedMessage() const;
    void FillQueue();

    DocumentHolder m_document;
    IMessageData* m_messageData;

    // Guards what follows: a bubble's script walks on a thread of its own.
    NVXVKA::CVKACriticalSection m_lock;
    CString m_currentId;
    std::vector<Entry> m_queue;
    bool m_started = false;
};
