// The commands that a page gives by navigating to "vkacmd://Name?name=value&...". Parsing looks at its arguments alone.
#pragma once

#include "CString.h"

#include <map>
#include <optional>
#include <string_view>

// The gaps are numbers that no command has.
enum class VkaCommandId : int
{
    NotACommand = -2, // the URL is the browser's business
    Unknown = -1,     // a command URL with a name that nobody knows
    Browse = 0,
    ContainerLoaded = 1,
    FrameLoaded = 2,
    FrameDataLoaded = 3,
    Next = 4,
    Previous = 5,
    Cancel = 6,
    Continue = 7,
    SetSequence = 11,
    SetLastSequence = 12,
    CanContinue = 13,
    StoreParam = 14,
    IncrementCounter = 15,
    ResetCounter = 16,
    SetCookie = 18,
    HideMe = 20,
    Connect = 21,
    SetSchedule = 22,
    CallScriptFunc = 23,
    LoginSuccess = 24,
    FullBrowse = 26,
    ShowMsgDetail = 27,
    Zir = 28,
    LaunchMsgPrivacyDialog = 31,
    OpenDoc = 32,
    AddTrackingData = 34,
    CheckForUpdates = 35,
    StartRCMoveWindow = 36,
    Authenticate = 37,
    ReplaceToken = 39,
    ShowMe = 40,
    SignInUser = 41,
    CreateAccount = 42,
    TosRejected = 43,
    TosAccepted = 44,
    Tos = 45,
    Validate = 46,
    OpenProgram = 47,
};

struct VkaCommand
{
    VkaCommandId id = VkaCommandId::NotACommand;
    std::map<CString, CString> params; // by name in lower case
    CString sourceUrl;                 // what the frame that carried the command was showing
    CString query;                     // all that follows the "?", unescaped once
    bool trackClick = false;           // whether the command is a link of the kind whose clicks are counted

    // Whether a local file or the host gave the command. No other may start a program. The parser leaves it false.
    bool trusted = false;

    // Whether the name is one of the table's.
    bool IsKnown() const noexcept { return id > VkaCommandId::Unknown; }

    // The name as the table spells it; null for an id that has none.
    const wchar_t* Name() const noexcept;

    // A parameter, whose name is given in lower case. Find tells a missing one from an empty one; Text does not.
    std::optional<CString> Find(const wchar_t* name) const;
    CString Text(const wchar_t* name) const;

    // The number that the value begins with, or 0.
    std::optional<int> Number(const wchar_t* name) const;

    // True for "yes" and "true", false for "no" and "false", in any case. Any other value is as good as none.
    std::optional<bool> YesOrNo(const wchar_t* name) const;

    // Whether this counts as a click, which the page can decline with "addtrack".
    bool CountsAsClick() const { return trackClick && YesOrNo(L"addtrack").value_or(true); }
};

// The whole URL is unescaped before it is split, and each name and value once more afterwards. So a value that holds
// an "&" must be quoted, or escaped twice. The location becomes the sourceUrl.
VkaCommand ParseVkaCommandURL(std::wstring_view url, std::wstring_view location = {});
