#pragma once

#include "dimsgux/store/MsgPolicyStore.h"

#include <optional>

// The options that the engine itself reads, and the values that mean something to it in any letter case.
namespace PolicyOption
{
inline constexpr wchar_t kCommunication[] = L"communication_option";
inline constexpr wchar_t kAutoUpdate[] = L"auto_update";
inline constexpr wchar_t kMessageTracking[] = L"communication_request_type_message_tracking";
inline constexpr wchar_t kFeatureUsageTracking[] = L"communication_request_type_feature_usage_track";
inline constexpr wchar_t kFileTracking[] = L"communication_request_type_ft";
inline constexpr wchar_t kMessageRetrieval[] = L"message_retrieval";
} // namespace PolicyOption

namespace PolicyValue
{
inline constexpr wchar_t kOptIn[] = L"opt-in";
inline constexpr wchar_t kOptOut[] = L"opt-out";
inline constexpr wchar_t kDisable[] = L"disable";
} // namespace PolicyValue

namespace NVXVKA
{
// What the communication policy allows. It is made on the stack for a question, over a store that it does not own.
class CMsgPolicy
{
public:
    explicit CMsgPolicy(CMsgPolicyStore* store = nullptr) : m_store(store) {}
    void SetStore(CMsgPolicyStore* store) { m_store = store; }

    // The store's GetPolicy and SetPolicyScoped; false without a store.
    bool GetOption(const wchar_t* name, wchar_t* buffer, int* length) const;
    bool SetOption(const wchar_t* name, const wchar_t* value, bool machineWide) const;

    // True unless the option is "opt-out" or "disable", or may be so in a file that cannot be read just now.
    bool IsOptionAllowed(const wchar_t* name) const { return FindOptionAllowed(name).value_or(false); }

    // The same, but no answer while a file cannot be read, for a caller that must tell a refusal from a guess.
    std::optional<bool> FindOptionAllowed(const wchar_t* name) const;

    // A user for whom nobody has chosen is recorded as "opt-in".
    bool IsCommunicationAllowed() const;

    bool IsAutoUpdateAllowed() const;
    bool IsMessageTrackingAllowed() const { return IsOptionAllowed(PolicyOption::kMessageTracking); }
    bool IsFeatureUsageTrackingAllowed() const { return IsOptionAllowed(PolicyOption::kFeatureUsageTracking); }
    bool IsFileTrackingAllowed() const { return IsOptionAllowed(PolicyOption::kFileTracking); }

private:
    CMsgPolicyStore* m_store;
};
} // namespace NVXVKA
