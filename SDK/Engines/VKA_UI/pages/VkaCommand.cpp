#include "VKA_UI/pages/VkaCommand.h"

#include "platform/Text.h"
#include "VKA_UI/browser/Html.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cwchar>

namespace
{
using enum VkaCommandId;

constexpr std::wstring_view kScheme = L"vkacmd";
constexpr std::wstring_view kPrefix = L"vkacmd://";
constexpr bool kTrackClick = true;

struct CommandRow
{
    const wchar_t* name;
    VkaCommandId id;
    bool trackClick = false;
};

// Hosts compare the names that they are offered with these spellings.
constexpr CommandRow VkaCommandTable[] = {
    {L"Browse", Browse, kTrackClick},
    {L"ContainerLoaded", ContainerLoaded},
    {L"FrameLoaded", FrameLoaded},
    {L"FrameDataLoaded", FrameDataLoaded},
    {L"Next", Next},
    {L"Previous", Previous},
    {L"Cancel", Cancel},
    {L"Continue", Continue},
    {L"SetSequence", SetSequence},
    {L"SetLastSequence", SetLastSequence},
    {L"CanContinue", CanContinue},
    {L"StoreParam", StoreParam},
    {L"IncrementCounter", IncrementCounter},
    {L"ResetCounter", ResetCounter},
    {L"SetCookie", SetCookie},
    {L"HideMe", HideMe},
    {L"Connect", Connect},
    {L"SetSchedule", SetSchedule},
    {L"CallScriptFunc", CallScriptFunc},
    {L"LoginSuccess", LoginSuccess},
    {L"FullBrowse", FullBrowse, kTrackClick},
    {L"ShowMsgDetail", ShowMsgDetail, kTrackClick},
    {L"ZIR", Zir},
    {L"LaunchMsgPrivacyDialog", LaunchMsgPrivacyDialog},
    {L"opendoc", OpenDoc},
    {L"AddTrackingData", AddTrackingData},
    {L"CheckForUpdates", CheckForUpdates},
    {L"StartRCMoveWindow", StartRCMoveWindow},
    {L"authenticate", Authenticate},
    {L"replacetoken", ReplaceToken},
    {L"showme", ShowMe},
    {L"signinuser", SignInUser},
    {L"createAccount", CreateAccount},
    {L"tosaccepted", TosAccepted},
    {L"tosrejected", TosRejected},
    {L"tos", Tos},
    {L"validate", Validate},
    {L"openprogram", OpenProgram},
};

void Skip(std::wstring_view& text, size_t count) noexcept { text.remove_prefix(std::min(count, text.size())); }

// Takes what stands before the first of these characters, or all, off the front of the text.
std::wstring_view TakeUntil(std::wstring_view& text, std::wstring_view ends) noexcept
{
    const std::wstring_view taken = text.substr(0, text.find_first_of(ends));
    Skip(text, taken.size());
    return taken;
}

// Takes a value, its quotes if it has any, and the "&" behind it.
std::wstring_view TakeValue(std::wstring_view& text) noexcept
{
    const bool quoted = text.starts_with(L'\'') || text.starts_with(L'"');
    const std::wstring_view end = quoted ? text.substr(0, 1) : L"&";
    Skip(text, quoted ? 1 : 0);
    const std::wstring_view value = TakeUntil(text, end);
    Skip(text, quoted ? 2 : 1);
    return value;
}

std::map<CString, CString> ParseQuery(std::wstring_view query)
{
    std::map<CString, CString> params;
    while (query.find(L'=') != query.npos)
    {
        auto name = Html::PercentUnescaped(TakeUntil(query, L"="));
        Skip(query, 1);
        auto value = Html::PercentUnescaped(TakeValue(query));
        if (!name || !value)
            break;
        params[name->MakeLower()] = std::move(*value);
    }
    return params;
}

// The text is what follows "vkacmd://".
void ParseVkaCommandParams(VkaCommand& command, std::wstring_view text)
{
    const std::wstring_view name = TakeUntil(text, L"?/");
    const auto* const row =
        std::ranges::find_if(VkaCommandTable, [&](const CommandRow& each) { return EqualsNoCase(each.name, name); });
    if (row == std::end(VkaCommandTable))
    {
        command.id = Unknown;
        return;
    }
    command.id = row->id;
    command.trackClick = row->trackClick;

    // The browser puts a slash behind what it takes for a host name.
    if (text.starts_with(L'/'))
        Skip(text, 1);
    if (text.starts_with(L'?'))
    {
        command.query = text.substr(1);
        command.params = ParseQuery(command.query);
    }
}
} // namespace

VkaCommand ParseVkaCommandURL(std::wstring_view url, std::wstring_view location)
{
    VkaCommand command;
    if (!StartsWithNoCase(url, kScheme))
        return command;

    command.sourceUrl = location;
    const CString unescaped = Html::PercentUnescaped(url).value_or(url);
    if (StartsWithNoCase(unescaped, kPrefix))
        ParseVkaCommandParams(command, std::wstring_view(unescaped).substr(kPrefix.size()));
    return command;
}

const wchar_t* VkaCommand::Name() const noexcept
{
    const auto* const row = std::ranges::find(VkaCommandTable, id, &CommandRow::id);
    return row == std::end(VkaCommandTable) ? nullptr : row->name;
}

std::optional<CString> VkaCommand::Find(const wchar_t* name) const
{
    const auto found = params.find(name);
    return found == params.end() ? std::nullopt : std::optional(found->second);
}

CString VkaCommand::Text(const wchar_t* name) const { return Find(name).value_or(CString()); }

std::optional<int> VkaCommand::Number(const wchar_t* name) const
{
    const auto text = Find(name);
    if (!text)
        return std::nullopt;
    return static_cast<int>(std::clamp<long long>(std::wcstoll(*text, nullptr, 10), INT_MIN, INT_MAX));
}

std::optional<bool> VkaCommand::YesOrNo(const wchar_t* name) const
{
    const CString value = Text(name);
    if (EqualsNoCase(value, L"yes") || EqualsNoCase(value, L"true"))
        return true;
    if (EqualsNoCase(value, L"no") || EqualsNoCase(value, L"false"))
        return false;
    return std::nullopt;
}
