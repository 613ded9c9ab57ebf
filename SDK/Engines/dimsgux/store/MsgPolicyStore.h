#pragma once

#include "dimsgux/store/PolicyFile.h"

#include <array>
#include <mutex>

enum class PolicyScope
{
    None = 0,
    AllUsers = 1,
    User = 2
};

// The options of the communication policy, from four files. The newer of the user's and the all-users entry comes
// first, then the other, then the product's, then those among the message assets; the first whose "when" holds gives
// the value. Any thread that has initialised COM may call, and nothing is thrown for a file's sake.
class CMsgPolicyStore
{
public:
    // The folders of the product's, the all-users and the user's "Message.policy", each ending with a backslash, and
    // the path of the asset.
    void SetModulePolicyFolder(const wchar_t* folder);
    void SetPolicyFolder(const wchar_t* folder);
    void SetSecondPolicyFolder(const wchar_t* folder);
    void SetAssetPolicyFile(const wchar_t* path);

    // Reads the files; false only without MSXML. Until then every option is empty and none can be set.
    bool Load();

    // Whether another process keeps one of the files from being read. It is tried again at every question.
    bool IsAnyFileHeld();

    // The document that "when" expressions select from. A text that does not parse leaves the earlier one in force.
    void SetConditionDocument(const wchar_t* xml);

    // The option's value; empty when no entry applies.
    CString GetValue(const wchar_t* type);

    // The same in a caller's buffer. The length is the capacity on entry and the value's length on return; false when
    // there is a buffer and the value with its terminator does not fit.
    bool GetPolicy(const wchar_t* type, wchar_t* buffer, int* length);

    // False when the file was not saved; the value then holds for this store only, unless XML cannot hold it.
    bool SetPolicy(const wchar_t* type, const wchar_t* value, const wchar_t* when, PolicyScope scope);
    bool SetPolicyScoped(const wchar_t* type, const wchar_t* value, bool machineWide);

private:
    enum Location
    {
        Product,
        AllUsers,
        User,
        Asset,
        LocationCount
    };

    void SetPath(Location location, CString path);
    void RetryHeldFiles();
    std::vector<PolicyEntry> EntriesByPrecedence(const CString& type) const;
    bool Applies(const PolicyEntry& entry) const;

    std::mutex m_mutex;
    std::array<PolicyFile, LocationCount> m_files;
    CString m_conditionXml;
    bool m_loaded = false;
};
