// The cache behind the folder getters, and the forms of getter that are built on it.
#pragma once

#include "CString.h"
#include "imports/ThreadLock.h"

#include <optional>

// One text that is worked out when it is first wanted. Any thread may read or clear it at any time.
class PathCacheSlot
{
public:
    // The stored text. While there is none, compute is asked for it, outside the lock, so that it may call other
    // getters and the host. When it has no result the answer is empty and the next call asks again. Of two threads that
    // race, the first to store wins.
    template <typename Compute>
    CString Get(Compute compute)
    {
        unsigned generation = 0;
        {
            const NvxUtils::ReadLock lock(m_lock);
            if (m_value)
                return *m_value;
            generation = m_generation;
        }
        return Store(compute(), generation);
    }

    void Clear();

private:
    CString Store(const std::optional<CString>& computed, unsigned generation);

    NvxUtils::ThreadLock m_lock;
    std::optional<CString> m_value;
    unsigned m_generation = 0; // counts the clearings
};

using PathGetter = CString (*)();

// Each getter has a slot, named by the getter itself.
template <PathGetter Getter>
inline constinit PathCacheSlot g_slotOf;

// A path in the form in which getters answer: canonical, with a final backslash. There is none for an empty path, nor
// for a folder that was to be created and could not be.
std::optional<CString> AsFolder(CString path);
std::optional<CString> AsCreatedFolder(const CString& path);

// The name of a folder inside its parent: a fixed one, or a function's answer, which may not be known yet.
class FolderLeaf
{
public:
    using Source = std::optional<CString> (*)();

    FolderLeaf(const wchar_t* name) : m_name(name) {}
    FolderLeaf(Source source) : m_source(source) {}

    // Empty while the parent or the name is not known.
    CString Below(PathGetter parent) const;

private:
    const wchar_t* m_name = nullptr;
    Source m_source = nullptr;
};

// The body of a getter whose folder is the installer's to create.
template <PathGetter Getter>
CString Installed(PathGetter parent, FolderLeaf leaf)
{
    return g_slotOf<Getter>.Get([&] { return AsFolder(leaf.Below(parent)); });
}

// The body of a getter that creates its folder.
template <PathGetter Getter>
CString Created(PathGetter parent, FolderLeaf leaf)
{
    return g_slotOf<Getter>.Get([&] { return AsCreatedFolder(leaf.Below(parent)); });
}
