#include "dimsgux/server/CachedList.h"

#include "dimsgux/server/CacheFiles.h"
#include "dimsgux/store/MsgXml.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/XmlHelper.h"
#include "platform/FileContents.h"
#include "platform/WorkerThread.h"

#include <shlwapi.h>

#include <algorithm>
#include <unordered_map>

namespace NVXVKA
{
namespace
{
constexpr wchar_t kTimestamp[] = L"modified-timestamp";

using Entries = std::vector<IXMLDOMNodePtr>;
using EntryIndex = std::unordered_map<std::wstring, IXMLDOMNodePtr>;

std::wstring IdOf(IXMLDOMNode* entry) { return MsgXml::GetMessageId(entry).GetString(); }

// Of entries that share an id, the first is found.
EntryIndex IndexById(const Entries& entries)
{
    EntryIndex index(entries.size());
    for (const IXMLDOMNodePtr& entry : entries)
        index.try_emplace(IdOf(entry), entry);
    return index;
}

bool IsNewer(const CString& timestamp, const CString& than)
{
    constexpr int kDecimal = 10;
    return _wcstoui64(timestamp, nullptr, kDecimal) > _wcstoui64(than, nullptr, kDecimal);
}

// The server's entries whose contents are needed: new or newer, and valid.
Entries GetUpdatedMessages(const EntryIndex& cached, const Entries& sent, const CMsgFilter& filter)
{
    Log(LogLevel::Verbose, L"GetUpdatedMessages started");
    Entries updated;
    for (const IXMLDOMNodePtr& entry : sent)
    {
        const std::wstring id = IdOf(entry);
        const CString timestamp = Dom::Attribute(entry, kTimestamp);
        if (const auto found = cached.find(id); found == cached.end())
            Log(LogLevel::Verbose, L"New messageID (%s) adding to the StringList", id);
        else if (IsNewer(timestamp, Dom::Attribute(found->second, kTimestamp)))
            Log(LogLevel::Verbose, L"New message (%s) timestamp (%s), adding to the StringList", id, timestamp);
        else
            continue;

        if (filter.IsValid(entry))
            updated.push_back(entry);
    }
    return updated;
}

// Whether the server's entry is to be stored. An older one of its id is then removed.
bool MakeWayFor(IXMLDOMNode* entry, IXMLDOMNode* cached, const wchar_t* element, const std::wstring& id)
{
    Log(LogLevel::Verbose, L"Selecting node in existing XML doc using query: //%s[@id='%s']", element, id);
    if (!cached)
    {
        Log(LogLevel::Verbose, L"Node could not be found: //%s[@id='%s']", element, id);
        return true;
    }

    const CString timestamp = Dom::Attribute(entry, kTimestamp);
    const CString cachedTimestamp = Dom::Attribute(cached, kTimestamp);
    Log(LogLevel::Verbose, L"Node was found, comparing timestamps: %s, %s", timestamp, cachedTimestamp);
    if (!IsNewer(timestamp, cachedTimestamp))
        return false;

    Log(LogLevel::Verbose, L"Server node has newer timestamp, replacing the current node with server node");
    Dom::Remove(cached);
    return true;
}

void MergeMessages(IXMLDOMNode* root, EntryIndex& cached, const Entries& sent, const wchar_t* element, MergeMode mode)
{
    Log(LogLevel::Verbose, L"MergeMessages started");
    Log(LogLevel::Verbose, L"New response XML DOM size: %d", static_cast<int>(sent.size()));
    for (const IXMLDOMNodePtr& entry : sent)
    {
        const std::wstring id = IdOf(entry);
        IXMLDOMNodePtr& stored = cached[id];
        if (!MakeWayFor(entry, stored, element, id))
            continue;

        stored = Dom::Append(root, Dom::Clone(entry));

        // So that the next full retrieval takes the message once more.
        if (mode == MergeMode::UpdatesOnly)
            Dom::SetAttribute(stored, kTimestamp, L"0");
    }
}

void RemoveInvalidNodes(const Entries& entries, const CMsgFilter& filter)
{
    Log(LogLevel::Verbose, L"Current document XML DOM size: %d", static_cast<int>(entries.size()));
    for (const IXMLDOMNodePtr& entry : entries)
    {
        if (filter.IsValid(entry))
            continue;
        Log(LogLevel::Verbose, L"Removing invalid node: %s", IdOf(entry));
        Dom::Remove(entry);
    }
}

void MergeDownloadsElement(IXMLDOMNode* root, IXMLDOMNode* serverList)
{
    const IXMLDOMNodePtr sent = Dom::SelectNode(serverList, L"downloads");
    if (!sent)
        return;

    IXMLDOMNodePtr replaced;
    if (const IXMLDOMNodePtr cached = Dom::SelectNode(root, L"downloads"))
        ThrowIfFailed(root->replaceChild(Dom::Clone(sent), cached, replaced.Put()));
    else
        Dom::Append(root, Dom::Clone(sent));
}

// Answers whether it removed any.
bool RemoveObsoleteNodes(const Entries& entries, const MessageIds* keep)
{
    bool removed = false;
    EntryIndex latest(entries.size());
    for (const IXMLDOMNodePtr& entry : entries)
    {
        const std::wstring id = IdOf(entry);
        IXMLDOMNodePtr obsolete;
        if (keep && !keep->contains(id))
        {
            Log(LogLevel::Verbose, L"Deleting message (%s) since it is not in messageids/workflowmessageids list", id);
            obsolete = entry;
        }
        else if (obsolete = std::exchange(latest[id], entry); obsolete)
        {
            Log(LogLevel::Verbose, L"Deleting duplicate message (%s)", id);
        }
        Dom::Remove(obsolete);
        removed = removed || obsolete;
    }
    return removed;
}
} // namespace

CachedList::CachedList(const ListKind& kind, WStringEx folder)
    : m_kind(kind), m_folder(std::move(folder)), m_path(m_folder.IsEmpty() ? m_folder : JoinPath(m_folder, kind.file))
{
}

XmlResult CachedList::Save(IXMLDOMNode* serverList, MergeMode mode, const CMsgFilter& filter) const
{
    if (m_folder.IsEmpty() || !CreateFolderTree(m_folder))
        return XmlResult::ExtractionError;
    ProcessDownloads(m_folder, serverList);

    IXMLDOMDocument2Ptr document;
    if (XmlResult loaded = Load(document); !loaded.Succeeded())
        return loaded;
    return document ? UpdateCacheFile(document, serverList, mode, filter) : CreateCacheFile(serverList);
}

// A success without a document means that there is no list. One that is damaged is dropped: each retrieval starts from
// a copy of it, so it would fail them all, and the server sends everything anyway.
XmlResult CachedList::Load(IXMLDOMDocument2Ptr& document) const
{
    // Not FileExists: a list that somebody holds open must not be taken for none, and be written anew.
    if (!PathFileExistsW(m_path))
        return XmlResult::Success;
    const std::optional<std::string> bytes = ReadFileContents(m_path);
    if (!bytes)
    {
        Log(LogLevel::Normal, L"Error, XML file could not be found: %s", m_path);
        return XmlResult::InvalidXml;
    }
    if (XmlResult created = XmlHelper::CreateDocument(document); !created.Succeeded())
        return created;

    Dom::LoadBytes(document, *bytes);
    XmlHelper::SetSelectionNamespaces(document);
    if (RootOf(document))
        return XmlResult::Success;

    Log(LogLevel::Normal, L"Error, invalid XML file: %s", m_path);
    document = nullptr;
    MakeWritable(m_path);
    return DeleteFileW(m_path) ? XmlResult::Success : XmlResult::InvalidXml;
}

XmlResult CachedList::CreateCacheFile(IXMLDOMNode* serverList) const
{
    if (!ExtractContentFiles(Dom::SelectNodes(serverList, m_kind.entry)))
        return XmlResult::ExtractionError;
    IXMLDOMDocument2Ptr document;
    return XmlHelper::SaveNodeAsDocument(Dom::Clone(serverList), m_path, document);
}

XmlResult CachedList::UpdateCacheFile(IXMLDOMDocument* document, IXMLDOMNode* serverList, MergeMode mode,
                                      const CMsgFilter& filter) const
{
    const bool merged = Guarded(false, [&] {
        const CString selection = mode == MergeMode::UpdatesOnly ? L"message[@type='Update']" : m_kind.entry;
        const IXMLDOMNodePtr root = RootOf(document);
        const Entries sent = Dom::SelectNodes(serverList, selection);
        EntryIndex cached = IndexById(Dom::SelectNodes(root, m_kind.entry));
        if (!ExtractContentFiles(mode == MergeMode::Preload ? sent : GetUpdatedMessages(cached, sent, filter)))
            return false;

        MergeDownloadsElement(root, serverList);
        MergeMessages(root, cached, sent, m_kind.entry, mode);
        RemoveInvalidNodes(Dom::SelectNodes(root, selection), filter);
        return true;
    });
    return merged ? XmlHelper::SaveXmlFile(document, m_path) : XmlResult::ExtractionError;
}

bool CachedList::ExtractContentFiles(const Entries& entries) const
{
    return std::ranges::all_of(entries, [&](const IXMLDOMNodePtr& entry) {
        return !ThisWorker::StopRequested() && WriteContentFiles(m_folder, entry);
    });
}

XmlResult CachedList::DeleteObsoleteMessage(const MessageIds* keep) const
{
    Log(LogLevel::Verbose, L"DeleteObsoleteMessage Started");
    IXMLDOMDocument2Ptr document;
    XmlResult loaded = Load(document);
    if (!loaded.Succeeded() || !RemoveObsoleteNodes(Dom::SelectNodes(RootOf(document), m_kind.entry), keep))
        return loaded;
    return XmlHelper::SaveXmlFile(document, m_path);
}

IXMLDOMNodePtr CachedList::RootOf(IXMLDOMDocument* document) const
{
    return Dom::SelectNode(document, FormatText(L"//%s", m_kind.root));
}
} // namespace NVXVKA
