#pragma once

#include "CString.h"
#include "platform/Text.h"

#include <concepts>
#include <cstdarg>
#include <new>
#include <string>
#include <string_view>

// The engine's wide string. It is a CString, and can stand wherever one is wanted, with a writable buffer, a few more
// operations, and three differences: Trim removes only blanks, tabs and line feeds; nothing is found at or beyond the
// end; and when memory runs out, it keeps its text and throws a wchar_t* to "Not Enough Memory".
class WStringEx : public CString
{
public:
    WStringEx() noexcept = default;
    WStringEx(const wchar_t* text);
    WStringEx(const wchar_t* text, int count);
    WStringEx(wchar_t character, int count);
    WStringEx(std::wstring_view text);
    WStringEx(const std::wstring& text);
    WStringEx(const CString& text);
    WStringEx(CString&& text) noexcept : CString(std::move(text)) {}
    WStringEx(const WStringEx& other);
    WStringEx(WStringEx&& other) noexcept = default;

    WStringEx& operator=(const WStringEx& other) { return *this = WStringEx(other); }
    WStringEx& operator=(WStringEx&& other) noexcept = default;
    template <std::same_as<wchar_t> Character>
    WStringEx& operator=(Character character)
    {
        return *this = WStringEx(character, 1);
    }

    WStringEx& operator+=(std::wstring_view text);
    WStringEx& operator+=(const wchar_t* text) { return *this += View(text); }
    WStringEx& operator+=(const CString& text) { return *this += std::wstring_view(text); }
    WStringEx& operator+=(const std::wstring& text) { return *this += std::wstring_view(text); }
    WStringEx& operator+=(wchar_t character);

    // The index must lie inside the text.
    wchar_t GetAt(int index) const noexcept { return m_text[index]; }
    template <std::integral Index>
    wchar_t operator[](Index index) const noexcept
    {
        return m_text[index];
    }
    void SetAt(int index, wchar_t character) noexcept;

    // The text, writable, with room for at least so many characters, terminator included. Call ReleaseBuffer before
    // anything else: it ends the text at the length given, or at its first terminator.
    wchar_t* GetBuffer(int room);
    void ReleaseBuffer(int length = -1) noexcept;

    WStringEx& MakeUpper();
    WStringEx& MakeLower();
    WStringEx& MakeReverse() noexcept;

    WStringEx& TrimLeft() noexcept;
    WStringEx& TrimRight() noexcept;
    WStringEx& Trim() noexcept { return TrimLeft().TrimRight(); }

    // As CString::Format: "%s" is a wide text of any string class.
    template <typename... Args>
    void Format(const wchar_t* format, const Args&... args)
    {
        Allocating([&] { CString::Format(format, args...); });
    }
    void FormatV(const wchar_t* format, va_list arguments);

    using CString::Find;
    int Find(std::wstring_view text, int start = 0) const noexcept;

    // The index of the first character that is in the set; the length, not -1, when there is none.
    int FindOneOf(std::wstring_view set) const noexcept;

    WStringEx Left(int count) const;
    WStringEx Right(int count) const;
    WStringEx Mid(int start) const;
    WStringEx Mid(int start, int count) const;

    // Replace and Remove answer the number of occurrences, Insert the new length.
    int Replace(std::wstring_view from, std::wstring_view to);
    int Replace(wchar_t from, wchar_t to);
    int Remove(wchar_t character) noexcept;
    int Insert(int index, std::wstring_view text);

private:
    template <typename Operation>
    static auto Allocating(Operation operation) -> decltype(operation())
    {
        try
        {
            return operation();
        }
        catch (const std::bad_alloc&)
        {
            ThrowNotEnoughMemory();
        }
    }
    [[noreturn]] static void ThrowNotEnoughMemory();
};

// A sum is a WStringEx when either side is one. The other may be any kind of text, or a character.
template <typename Left, typename Right>
requires(std::same_as<std::remove_cvref_t<Left>, WStringEx> ||
         std::same_as<std::remove_cvref_t<Right>, WStringEx>) WStringEx
operator+(Left&& left, Right&& right)
{
    static_assert(!std::integral<std::remove_cvref_t<Right>> || std::same_as<std::remove_cvref_t<Right>, wchar_t>,
                  "a number cannot be added to a text");
    WStringEx sum;
    sum = std::forward<Left>(left);
    sum += right;
    return sum;
}
