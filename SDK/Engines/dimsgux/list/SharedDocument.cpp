#include "dimsgux/list/SharedDocument.h"

namespace NVXVKA
{
void SharedDocument::Replace(Source source)
{
    auto shared = std::make_shared<const Source>(std::move(source));
    const std::lock_guard lock(m_mutex);
    m_source = std::move(shared);
}

IXMLDOMDocumentPtr SharedDocument::Get() const
{
    std::unique_lock lock(m_mutex);
    std::shared_ptr<const Source> source = m_source;
    if (!source)
        return nullptr;
    if (const auto own = m_copies.find(GetCurrentThreadId()); own != m_copies.end() && own->second.source == source)
        return own->second.document;

    // A long list takes a while to parse, and the other threads need not wait for it.
    lock.unlock();
    IXMLDOMDocumentPtr document = (*source)();
    if (document)
        Keep(std::move(source), document);
    return document;
}

void SharedDocument::Keep(std::shared_ptr<const Source> source, IXMLDOMDocumentPtr document) const
{
    UniqueHandle thread(OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId()));
    if (!thread)
        return;

    // A thread that still runs may be using its copy, even an outdated one, so only that thread lets go of it.
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_copies,
                  [](const auto& copy) { return WaitForSingleObject(copy.second.thread.Get(), 0) == WAIT_OBJECT_0; });
    m_copies[GetCurrentThreadId()] = {std::move(thread), std::move(source), std::move(document)};
}
} // namespace NVXVKA
