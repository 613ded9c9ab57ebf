#include "dimsgux/store/PolicyFile.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/XmlHelper.h"
#include "platform/FileContents.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace
{
constexpr std::string_view kEmptyList =
    R"(<?xml version="1.0" encoding="utf-8"?><policylist version="1"></policylist>)";
constexpr std::wstring_view kEntries = L"/policylist/policy";

void PutEntry(IXMLDOMDocument* document, const PolicyEntry& entry)
{
    IXMLDOMNodePtr element = XmlHelper::FindByAttribute(document, kEntries, L"type", entry.type);
    if (!element)
        element = Dom::AppendElement(Dom::Root(document), L"policy");

    Dom::SetAttribute(element, L"type", entry.type);
    Dom::SetAttribute(element, L"value", entry.value.value_or(CString()));
    Dom::SetAttribute(element, L"when", entry.when.value_or(CString()));
    Dom::SetAttribute(element, L"timestamp", entry.timestamp);
}

// MSXML saves a control character as it is and then cannot read the file, which would lose every option in it.
bool CanBeReadBack(const PolicyEntry& entry)
{
    const IXMLDOMDocument2Ptr trial = Dom::Parse(L"<policylist/>");
    PutEntry(trial, entry);
    return Dom::Parse(Dom::Xml(trial)) != nullptr;
}
} // namespace

bool PolicyEntry::IsNewerThan(const PolicyEntry& other) const
{
    return _wcstoui64(timestamp, nullptr, 10) > _wcstoui64(other.timestamp, nullptr, 10);
}

void PolicyFile::Read()
{
    Guarded([this] { ReadDocument(); });
}

// The file as it is now, or an empty list in its place. Null while it is held, and without MSXML.
IXMLDOMDocument2Ptr PolicyFile::ReadDocument()
{
    const IXMLDOMDocument2Ptr document = Dom::CreateDocument();
    if (!document)
        return nullptr;

    const std::optional<std::string> bytes = ReadFileContents(m_path);
    const DWORD error = bytes ? ERROR_SUCCESS : GetLastError();
    m_held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (m_held)
        return nullptr;

    if (!bytes || !Dom::LoadBytes(document, *bytes) || Dom::Name(Dom::Root(document)) != L"policylist")
        Dom::LoadBytes(document, kEmptyList);
    TakeEntries(document);
    return document;
}

void PolicyFile::TakeEntries(IXMLDOMDocument* document)
{
    std::vector<PolicyEntry> entries;
    for (const IXMLDOMNodePtr& element : Dom::SelectNodes(document, kEntries))
    {
        entries.push_back({Dom::Attribute(element, L"type"), Dom::FindAttribute(element, L"value"),
                           Dom::FindAttribute(element, L"when"), Dom::Attribute(element, L"timestamp")});
    }
    m_entries = std::move(entries);

    for (const PolicyEntry& entry : m_entries)
    {
        const auto unsaved = m_unsaved.find(entry.type);
        if (unsaved != m_unsaved.end() && entry.IsNewerThan(unsaved->second))
            m_unsaved.erase(unsaved);
    }
}

std::vector<PolicyEntry> PolicyFile::Find(const CString& type) const
{
    if (const auto unsaved = m_unsaved.find(type); unsaved != m_unsaved.end())
        return {unsaved->second};

    std::vector<PolicyEntry> found;
    std::ranges::copy_if(m_entries, std::back_inserter(found),
                         [&type](const PolicyEntry& entry) { return entry.type == type; });
    return found;
}

bool PolicyFile::Write(const PolicyEntry& entry)
{
    return Guarded(false, [&] {
        if (!CanBeReadBack(entry))
            return false;

        // Read afresh, so that what other processes have set meanwhile is kept.
        const IXMLDOMDocument2Ptr document = ReadDocument();
        m_unsaved[entry.type] = entry;
        if (!document || m_path.IsEmpty())
            return false;

        for (const auto& [type, unsaved] : m_unsaved)
            PutEntry(document, unsaved);
        CreateFolderTree(FolderOf(m_path));
        XmlHelper::SaveXmlFile(document, m_path);

        TakeEntries(document);
        m_unsaved.clear();
        return true;
    });
}
