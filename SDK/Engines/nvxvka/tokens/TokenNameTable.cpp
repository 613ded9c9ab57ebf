#include "nvxvka/tokens/TokenNameTable.h"

#include "nvxvka/base/Logger.h"
#include "platform/Text.h"

namespace
{
constexpr struct
{
    const wchar_t* name;
    TokenId id;
} kBuiltInTokens[] = {
    {L"TotalLaunchCount", TokenId::TotalLaunchCount},
    {L"ProductTitle", TokenId::ProductTitle},
    {L"License", TokenId::License},
    {L"SVRCKS", TokenId::ServerData},
    {L"LangPath", TokenId::LangPath},
    {L"LangCode", TokenId::LangCode},
    {L"SourceID", TokenId::SourceID},
    {L"ParentSourceID", TokenId::ParentSourceID},
    {L"IsProduct", TokenId::IsProduct},
    {L"BRIXCUSTID", TokenId::BrixCustID},
    {L"BRIXPRODUCT", TokenId::BrixProduct},
    {L"BRIXSERVICETAG", TokenId::BrixServiceTag},
    {L"FeatureID", TokenId::FeatureID},
    {L"Version", TokenId::Version},
    {L"AppContext", TokenId::AppContext},
    {L"ProfileID", TokenId::ProfileID},
    {L"UserID", TokenId::UserID},
    {L"SubscriptionID", TokenId::SubscriptionID},
    {L"RuntimeEvent", TokenId::RuntimeEvent},
    {L"MachineID", TokenId::MachineID},
    {L"ibrtrackingid", TokenId::IbrTrackingID},
    {L"MajorVersion", TokenId::MajorVersion},
    {L"EmailStatus", TokenId::EmailStatus},
    {L"storage", TokenId::Storage},
    {L"MajorandMinorVersion", TokenId::MajorAndMinorVersion},
    {L"TOSDaysRemaining", TokenId::TOSDaysRemaining},
    {L"companyname", TokenId::CompanyName},
    {L"usernickname", TokenId::UserNickname},
    {L"userscore", TokenId::UserScore},
    {L"NuvixComServer", TokenId::NuvixComServer},
    {L"tosacceptedVersion", TokenId::TOSAcceptedVersion},
    {L"toscurrentVersion", TokenId::TOSCurrentVersion},
    {L"tosaccepted", TokenId::TOSAccepted},
    {L"OSVersion", TokenId::OSVersion},
    {L"productid", TokenId::ProductID},
    {L"Trigger", TokenId::Trigger},
    {L"DaysSinceFirstLaunch", TokenId::DaysSinceFirstLaunch},
    {L"DaysSinceLastLaunch", TokenId::DaysSinceLastLaunch},
};

std::map<std::wstring, TokenId> BuiltInIds()
{
    std::map<std::wstring, TokenId> ids;
    for (const auto& token : kBuiltInTokens)
        ids.emplace(ToLower(token.name), token.id);
    return ids;
}
} // namespace

WTokenNameTable::WTokenNameTable() : m_builtIn(BuiltInIds()) {}

WTokenNameTable& WTokenNameTable::Instance()
{
    static WTokenNameTable table;
    return table;
}

bool WTokenNameTable::CreateInstance()
{
    WTokenNameTable& table = Instance();
    const std::lock_guard lock(table.m_mutex);
    ++table.m_engines;
    return true;
}

bool WTokenNameTable::DestroyInstance()
{
    WTokenNameTable& table = Instance();
    const std::lock_guard lock(table.m_mutex);
    if (table.m_engines > 0)
        --table.m_engines;
    if (table.m_engines == 0)
        table.m_registered.clear();
    return true;
}

TokenId WTokenNameTable::LookupId(std::wstring_view name) const
{
    const std::wstring key = ToLower(name);
    if (const auto row = m_builtIn.find(key); row != m_builtIn.end())
        return row->second;

    const std::lock_guard lock(m_mutex);
    const auto row = m_registered.find(key);
    return row != m_registered.end() ? row->second : TokenId::None;
}

bool WTokenNameTable::Register(TokenId id, std::wstring_view name)
{
    const std::wstring key = ToLower(name);
    if (!m_builtIn.contains(key))
    {
        const std::lock_guard lock(m_mutex);
        if (m_registered.emplace(key, id).second)
            return true;
    }
    Log(LogLevel::Detail, L"Token Name Duplicated: %s", key);
    return false;
}
