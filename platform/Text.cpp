/*
 * Formats, compares, searches and converts text. Case is mapped one character at a time, by
 * arithmetic up to 0x7F and by the invariant locale above it, so the user's language has no
 * influence. FindNoCase, StartsWithNoCase and EqualsNoCase all come down to CompareNoCase and thus
 * agree on what is equal.
 */
#include "platform/Text.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
wchar_t MapCase(wchar_t character, DWORD mapping) noexcept
{
    // Starts as the character itself, which is therefore returned unchanged if the mapping fails.
    wchar_t mapped = character;
    LCMapStringW(LOCALE_INVARIANT, mapping, &character, 1, &mapped, 1);
    return mapped;
}

wchar_t Lower(wchar_t c) noexcept
{
    if (c > 0x7F)
        return MapCase(c, LCMAP_LOWERCASE);
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

wchar_t Upper(wchar_t c) noexcept
{
    if (c > 0x7F)
        return MapCase(c, LCMAP_UPPERCASE);
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// The result is as long as the text, since each character is replaced by exactly one.
std::wstring Mapped(std::wstring_view text, wchar_t (*map)(wchar_t))
{
    std::wstring result(text);
    std::ranges::transform(result, result.begin(), map);
    return result;
}
} // namespace

std::wstring FormatTextV(const wchar_t* format, va_list arguments)
{
    if (!format)
    {
        ReportInvalidParameter(L"format != nullptr", L"FormatTextV", L"Text.cpp", __LINE__);
        return {};
    }

    // Counting uses up a va_list, so it works on a copy and leaves the original for the actual
    // formatting.
    va_list counted;
    va_copy(counted, arguments);
    const int length = _vscwprintf(format, counted);
    va_end(counted);
    if (length <= 0)
        return {};

    std::wstring text(static_cast<size_t>(length), L'\0');
    // The size has no room for a terminator, and none is written when the text fills it exactly;
    // the string has its own.
    _vsnwprintf(text.data(), text.size(), format, arguments);
    return text;
}

// A handler may return, so callers must still leave in good order, as FormatTextV does with an
// empty string.
void ReportInvalidParameter(const wchar_t* expression, const wchar_t* function, const wchar_t* file, unsigned line)
{
    if (const _invalid_parameter_handler handler = _get_invalid_parameter_handler())
        handler(expression, function, file, line, 0);
}

std::wstring ToLower(std::wstring_view text) { return Mapped(text, Lower); }

std::wstring ToUpper(std::wstring_view text) { return Mapped(text, Upper); }

int CompareNoCase(std::wstring_view left, std::wstring_view right) noexcept
{
    const auto [l, r] = std::ranges::mismatch(left, right, {}, Lower, Lower);
    if (l != left.end() && r != right.end())
        return Lower(*l) - Lower(*r);
    // One text is the start of the other, or they are equal: "ab" against "abc" gives 0 - 1 = -1,
    // so the shorter sorts first.
    return (l != left.end()) - (r != right.end());
}

bool EqualsNoCase(std::wstring_view left, std::wstring_view right) noexcept
{
    return left.size() == right.size() && CompareNoCase(left, right) == 0;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) noexcept
{
    // substr stops at the end of the text, so a text shorter than the prefix fails on its size.
    return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

size_t FindNoCase(std::wstring_view text, std::wstring_view part, size_t start) noexcept
{
    // The first condition keeps the unsigned subtraction from wrapping when start lies beyond the
    // end. An empty part is found at any start up to the text's size.
    for (size_t at = start; at <= text.size() && part.size() <= text.size() - at; ++at)
    {
        if (StartsWithNoCase(text.substr(at), part))
            return at;
    }
    return std::wstring_view::npos;
}

std::wstring_view Trimmed(std::wstring_view text, std::wstring_view characters) noexcept
{
    const size_t first = text.find_first_not_of(characters);
    if (first == std::wstring_view::npos)
        return {};
    // For two blanks, "ab" and a blank, first is 2 and the last kept position 3, so the length is
    // 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

int ReplaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to)
{
    if (from.empty())
        return 0;

    // Built aside, so that "from" and "to" may be views of the text itself.
    std::wstring result;
    size_t done = 0;
    int count = 0;
    // The search goes on behind the match in the old text, so inserted text is never replaced
    // again. "aaa" with "aa" replaced by "b" gives "ba" and a count of 1.
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, done), ++count)
    {
        result.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    if (count > 0)
        text = std::move(result.append(text, done));
    return count;
}

std::wstring Decode(std::string_view bytes, unsigned codePage)
{
    const int size = static_cast<int>(bytes.size());
    // The first call only measures. Empty input or a failure measures 0 and ends as an empty
    // string. Lengths are explicit, so embedded nulls survive and no terminator is counted.
    std::wstring text(MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), static_cast<int>(text.size()));
    return text;
}

std::string Encode(std::wstring_view text, unsigned codePage)
{
    const int length = static_cast<int>(text.size());
    // The two null arguments at the end are required for UTF-8, which accepts no default
    // character.
    std::string bytes(WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                        nullptr);
    return bytes;
}

std::wstring FromUtf8(std::string_view bytes) { return Decode(bytes, CP_UTF8); }

std::string ToUtf8(std::wstring_view text) { return Encode(text, CP_UTF8); }
