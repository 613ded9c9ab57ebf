#pragma once

#include "platform/Dom.h"
#include "platform/Handle.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace NVXVKA
{
// An XML document that any thread may read while another replaces it. MSXML's documents serve one thread at a time, and
// no lock can follow the nodes that are handed out, so what is shared is the source: each thread parses its own copy.
class SharedDocument
{
public:
    // Makes a document, or null. It runs on every thread that reads, so it must own its text.
    using Source = std::function<IXMLDOMDocumentPtr()>;

    // Documents that were handed out stay as they are.
    void Replace(Source source);

    // The calling thread's document, the same one until the next Replace; null before the first.
    IXMLDOMDocumentPtr Get() const;

private:
    struct Copy
    {
        UniqueHandle thread; // while it is open, no other thread is given the same id
        std::shared_ptr<const Source> source;
        IXMLDOMDocumentPtr document;
    };

    void Keep(std::shared_ptr<const Source> source, IXMLDOMDocumentPtr document) const;

    mutable std::mutex m_mutex;
    std::shared_ptr<const Source> m_source;
    mutable std::map<DWORD, Copy> m_copies; // by thread id
};
} // namespace NVXVKA
