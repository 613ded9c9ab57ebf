#pragma once

#include "CString.h"
#include "platform/Dom.h"

#include <cstdint>
#include <functional>
#include <vector>

// Walks through the message centre's messages in a circle, newest first. After SetDocument, any thread may call.
struct IIterativeXMLMessageSequencer
{
    struct Entry
    {
        CString id;
        std::uint64_t modified;
    };

    // Answers the message list as it is now. It is asked at every use, because a reload makes a new document.
    using DocumentHolder = std::function<IXMLDOMDocumentPtr()>;

    // Always true.
    virtual bool SetDocument(DocumentHolder holder) = 0;
    virtual void Release() noexcept = 0;

    // Forgets the messages but not the position, so that the walk goes on through a new selection.
    virtual void Reset() = 0;

    // The next message; null when there is none, or when it has left the list since it was selected.
    virtual IXMLDOMNodePtr GetNext() noexcept = 0;

    // Appends the entries of the walk, of which there are none before the first GetNext. They last until Reset.
    virtual void GetMessageIDs(std::vector<const Entry*>& entries) = 0;

    // Steps on, and answers the id reached: the one to save for the next run.
    virtual CString MoveToNextID() = 0;

    // Before the first GetNext, the message to start with; afterwards, the one to go on from.
    virtual void SetCurrentID(const CString& id) = 0;

protected:
    virtual ~IIterativeXMLMessageSequencer() = default;
};
