#pragma once

#include "platform/Dom.h"

#include <map>
#include <optional>
#include <vector>

struct PolicyEntry
{
    CString type;
    std::optional<CString> value;
    std::optional<CString> when;
    CString timestamp;

    bool IsNewerThan(const PolicyEntry& other) const;
};

// One policy file as plain values, with the changes that have not reached the disk yet. No document outlives a call,
// so it does not matter which thread makes the next one.
class PolicyFile
{
public:
    void SetPath(CString path) { m_path = std::move(path); }

    // A file that is missing or corrupt has no entries. One that another process holds open keeps those it had.
    void Read();
    bool IsHeld() const { return m_held; }

    // The entries of an option, in the order of the file.
    std::vector<PolicyEntry> Find(const CString& type) const;

    // Puts the entry in place of the option's first, in the file as it is now. When the file cannot be saved the entry
    // holds for this object all the same, and is saved with the next one unless the file has got a newer one by then.
    // An entry that XML cannot hold is refused outright.
    bool Write(const PolicyEntry& entry);

private:
    IXMLDOMDocument2Ptr ReadDocument();
    void TakeEntries(IXMLDOMDocument* document);

    CString m_path;
    bool m_held = false;
    std::vector<PolicyEntry> m_entries;
    std::map<CString, PolicyEntry> m_unsaved;
};
