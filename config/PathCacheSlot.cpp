/*
 * Stores and clears cached paths, and builds the texts that go into the slots. An unknown parent,
 * name or folder travels through here as an empty text or nullopt and is never stored, so the next
 * call tries again.
 */
#include "config/PathCacheSlot.h"

#include "imports/SystemIOFS.h"

using namespace SystemIOFS;

void PathCacheSlot::Clear()
{
    const NvxUtils::WriteLock lock(m_lock);
    m_value.reset();
    // Counted even if the slot was empty, since another thread may be computing for it.
    ++m_generation;
}

CString PathCacheSlot::Store(const std::optional<CString>& computed, unsigned generation)
{
    // What was worked out before a clearing may be the very thing that the clearing was meant to remove.
    const NvxUtils::WriteLock lock(m_lock);
    // If a clearing came between, say generation 3 is now 4, the text is not stored, though its
    // caller still receives it.
    if (!m_value && generation == m_generation)
        m_value = computed;
    return (m_value ? m_value : computed).value_or(CString());
}

std::optional<CString> AsFolder(CString path)
{
    if (path.IsEmpty())
        return std::nullopt;
    Path::Canonicalize(path);
    Path::AddBackslash(path);
    return path;
}

std::optional<CString> AsCreatedFolder(const CString& path)
{
    const std::optional<CString> folder = AsFolder(path);
    return folder && Folder::EnsureExists(*folder) ? folder : std::nullopt;
}

CString FolderLeaf::Below(PathGetter parent) const
{
    const CString folder = parent();
    if (folder.IsEmpty())
        return {};
    // A function, where given, takes precedence over the fixed name.
    const std::optional<CString> name = m_source ? m_source() : CString(m_name);
    return name ? Path::Combine(folder, *name) : CString();
}
