#include "dimsgux/store/MsgPolicyStore.h"

#include "nvxvka/base/CallerBuffer.h"
#include "platform/Text.h"

#include <algorithm>
#include <ctime>

namespace
{
CString PolicyFileIn(const wchar_t* folder)
{
    return IsNullOrEmpty(folder) ? CString() : CString(folder) + L"Message.policy";
}
} // namespace

void CMsgPolicyStore::SetModulePolicyFolder(const wchar_t* folder) { SetPath(Product, PolicyFileIn(folder)); }

void CMsgPolicyStore::SetPolicyFolder(const wchar_t* folder) { SetPath(AllUsers, PolicyFileIn(folder)); }

void CMsgPolicyStore::SetSecondPolicyFolder(const wchar_t* folder) { SetPath(User, PolicyFileIn(folder)); }

void CMsgPolicyStore::SetAssetPolicyFile(const wchar_t* path) { SetPath(Asset, path); }

void CMsgPolicyStore::SetPath(Location location, CString path)
{
    const std::scoped_lock lock(m_mutex);
    m_files[location].SetPath(std::move(path));
}

bool CMsgPolicyStore::Load()
{
    if (!Dom::CreateDocument())
        return false;

    const std::scoped_lock lock(m_mutex);
    for (PolicyFile& file : m_files)
        file.Read();
    m_loaded = true;
    return true;
}

bool CMsgPolicyStore::IsAnyFileHeld()
{
    const std::scoped_lock lock(m_mutex);
    RetryHeldFiles();
    return std::ranges::any_of(m_files, &PolicyFile::IsHeld);
}

void CMsgPolicyStore::RetryHeldFiles()
{
    for (PolicyFile& file : m_files)
    {
        if (file.IsHeld())
            file.Read();
    }
}

void CMsgPolicyStore::SetConditionDocument(const wchar_t* xml)
{
    const std::scoped_lock lock(m_mutex);
    if (m_loaded && Dom::Parse(OrEmpty(xml)))
        m_conditionXml = xml;
}

std::vector<PolicyEntry> CMsgPolicyStore::EntriesByPrecedence(const CString& type) const
{
    std::vector<PolicyEntry> entries;
    const auto addFirstOf = [&](Location location) {
        if (const std::vector<PolicyEntry> found = m_files[location].Find(type); !found.empty())
            entries.push_back(found.front());
    };

    addFirstOf(User);
    addFirstOf(AllUsers);
    std::ranges::stable_sort(entries, &PolicyEntry::IsNewerThan);
    addFirstOf(Product);
    std::ranges::copy(m_files[Asset].Find(type), std::back_inserter(entries));
    return entries;
}

// Conditions are rare, so the document is parsed for each and no thread ever meets another's.
bool CMsgPolicyStore::Applies(const PolicyEntry& entry) const
{
    if (!entry.when || entry.when->IsEmpty())
        return true;

    try
    {
        const IXMLDOMDocument2Ptr conditions = Dom::CreateDocument();
        Dom::LoadText(conditions, m_conditionXml);
        Dom::SetProperty(conditions, L"SelectionLanguage", Variant(L"XPath"));
        return Dom::SelectNode(conditions, *entry.when) != nullptr;
    }
    catch (const ComError&)
    {
        // A mistyped condition must not switch off the opt-out that it was meant to narrow.
        return true;
    }
}

CString CMsgPolicyStore::GetValue(const wchar_t* type)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_loaded || IsNullOrEmpty(type))
        return {};

    RetryHeldFiles();
    for (const PolicyEntry& entry : EntriesByPrecedence(type))
    {
        if (entry.value && Applies(entry))
            return *entry.value;
    }
    return {};
}

bool CMsgPolicyStore::GetPolicy(const wchar_t* type, wchar_t* buffer, int* length)
{
    return CopyOrMeasure(GetValue(type), buffer, length);
}

bool CMsgPolicyStore::SetPolicy(const wchar_t* type, const wchar_t* value, const wchar_t* when, PolicyScope scope)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_loaded || IsNullOrEmpty(type) || scope == PolicyScope::None)
        return false;

    PolicyEntry entry{type, CString(value), CString(when), std::to_wstring(std::time(nullptr))};
    if (scope != PolicyScope::AllUsers)
        return m_files[User].Write(entry);

    // Repeating a setting for all users must not make it newer than what each of them has chosen since.
    PolicyFile& file = m_files[AllUsers];
    file.Read();
    const std::vector<PolicyEntry> old = file.Find(entry.type);
    if (!old.empty() && old.front().value == entry.value && old.front().when == entry.when)
        entry.timestamp = old.front().timestamp;
    return file.Write(entry);
}

bool CMsgPolicyStore::SetPolicyScoped(const wchar_t* type, const wchar_t* value, bool machineWide)
{
    return SetPolicy(type, value, L"", machineWide ? PolicyScope::AllUsers : PolicyScope::User);
}
