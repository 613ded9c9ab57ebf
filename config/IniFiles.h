/*
 * Names the INI files that are looked for in the user's configuration folder.
 */
#pragma once

inline constexpr wchar_t kCommonIniFile[] = L"nuvixapp.ini";
inline constexpr wchar_t kPrintIniFile[] = L"nuvixprn.ini";
