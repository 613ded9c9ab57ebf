// Small operations on texts that every string class, and every layer, shares.
#pragma once

#include "CString.h"

#include <cstdarg>
#include <string>
#include <string_view>

inline constexpr std::wstring_view kWhiteSpace = L" \t\n\v\f\r";

// A caller's text may be null; inside the library that is the empty text.
inline const wchar_t* OrEmpty(const wchar_t* text) noexcept { return text ? text : L""; }

inline bool IsNullOrEmpty(const wchar_t* text) noexcept { return !text || !*text; }

// printf-style formatting in which "%s" is a wide text, whatever the C runtime's own swprintf makes of it.
// A null format is reported as an invalid parameter. A format that cannot be applied gives the empty text.
std::wstring FormatTextV(const wchar_t* format, va_list arguments);

// The same for arguments that may be string objects of any class.
template <typename... Args>
CString FormatText(const wchar_t* format, const Args&... args)
{
    CString text;
    text.Format(format, args...);
    return text;
}

// Calls the handler installed with _set_invalid_parameter_handler, which this C runtime never does itself. The
// handler may throw. Without one, nothing happens.
void ReportInvalidParameter(const wchar_t* expression, const wchar_t* function, const wchar_t* file, unsigned line);

std::wstring ToLower(std::wstring_view text);
std::wstring ToUpper(std::wstring_view text);

// Compares lower-cased code units. No user locale takes part, so "I" and "i" are the same letter in Turkey too.
int CompareNoCase(std::wstring_view left, std::wstring_view right) noexcept;
bool EqualsNoCase(std::wstring_view left, std::wstring_view right) noexcept;
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) noexcept;
size_t FindNoCase(std::wstring_view text, std::wstring_view part, size_t start = 0) noexcept;

std::wstring_view Trimmed(std::wstring_view text, std::wstring_view characters = kWhiteSpace) noexcept;

// Replaces every occurrence, left to right, and answers their number. An empty "from" occurs nowhere.
int ReplaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to);

// Between wide text and the bytes of a code page. What has no counterpart becomes the default character.
std::wstring Decode(std::string_view bytes, unsigned codePage);
std::string Encode(std::wstring_view text, unsigned codePage);
std::wstring FromUtf8(std::string_view bytes);
std::string ToUtf8(std::wstring_view text);
