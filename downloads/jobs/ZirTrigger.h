#pragma once

// The moment at which a job is asked to run. The numbers are those that hosts pass and that the download manager's
// command line carries.
enum class ZirTrigger
{
    AppLaunch = 0,
    AppExit = 1,
    Explicit = 2,
    Logon = 3,
    None = 4
};

// How a job's document spells them. An explicit request has no keyword.
inline constexpr wchar_t kZirAppLaunchKeyword[] = L"app_launch";
inline constexpr wchar_t kZirAppExitKeyword[] = L"app_exit";
inline constexpr wchar_t kZirLogonKeyword[] = L"logon";
