#pragma once

#include "dimsgux/list/MsgFilter.h"
#include "dimsgux/server/ListKind.h"
#include "nvxvka/base/XmlResult.h"

#include <string>
#include <unordered_set>

namespace NVXVKA
{
using MessageIds = std::unordered_set<std::wstring>;

enum class MergeMode
{
    Changes,     // content files are written for new and newer entries
    UpdatesOnly, // the same, and only update messages are looked at
    Preload,     // all content files are written
};

// One list of the cache that is being written: its XML file, and the content files beside it. Each operation leaves the
// XML file whole, and takes a damaged one for none. The time it takes grows in step with the list, for entries are
// found by an index of their ids.
class CachedList
{
public:
    CachedList(const ListKind& kind, WStringEx folder);

    const WStringEx& Folder() const noexcept { return m_folder; }
    const WStringEx& Path() const noexcept { return m_path; }

    // Takes in the server's list, whose texts move into the content files. A first list is stored as it is. Later ones
    // add their new entries and replace older ones, and then all that the filter finds invalid is removed.
    XmlResult Save(IXMLDOMNode* serverList, MergeMode mode, const CMsgFilter& filter) const;

    // Removes the entries that the ids do not name (null names all), and all but the last of those that share an id.
    XmlResult DeleteObsoleteMessage(const MessageIds* keep) const;

private:
    XmlResult Load(IXMLDOMDocument2Ptr& document) const;
    XmlResult CreateCacheFile(IXMLDOMNode* serverList) const;
    XmlResult UpdateCacheFile(IXMLDOMDocument* document, IXMLDOMNode* serverList, MergeMode mode,
                              const CMsgFilter& filter) const;
    bool ExtractContentFiles(const std::vector<IXMLDOMNodePtr>& entries) const;
    IXMLDOMNodePtr RootOf(IXMLDOMDocument* document) const;

    const ListKind& m_kind;
    WStringEx m_folder;
    WStringEx m_path;
};
} // namespace NVXVKA
