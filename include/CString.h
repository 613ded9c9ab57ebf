#pragma once

#include "NvxExport.h"

#include <compare>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

// The library's wide string: a plain value that may be returned and thrown across the DLL boundary, because its
// storage is only ever obtained and freed inside the DLL. Like any value, it is changed by one thread at a time.
// Positions and counts are clamped to the text; a null pointer counts as the empty text.
class NVX_API CString
{
public:
    // The empty text, a copy of a text, of its first characters, or of another string.
    CString() noexcept;
    CString(const wchar_t* text);
    CString(const wchar_t* text, int length);
    CString(std::wstring_view text);
    CString(const std::wstring& text);
    CString(const CString& other);
    CString(CString&& other) noexcept;
    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    ~CString();

    // The terminated text, never null. It belongs to the string and is valid until the string changes.
    const wchar_t* GetString() const noexcept { return m_text.c_str(); }
    operator const wchar_t*() const noexcept { return m_text.c_str(); }
    operator std::wstring_view() const noexcept { return m_text; }

    // The number of UTF-16 code units, and whether there are none.
    int GetLength() const noexcept { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const noexcept { return m_text.empty(); }

    // Makes the text empty.
    void Empty() noexcept;

    // Appends to the text.
    CString& operator+=(std::wstring_view text);
    CString& operator+=(wchar_t character);

    // The first count characters, the last count characters, and the characters from start on.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int start) const;
    CString Mid(int start, int count) const;

    // The index of the first occurrence at or after start, or of the last one; -1 when there is none.
    int Find(wchar_t character, int start = 0) const noexcept;
    int Find(std::wstring_view text, int start = 0) const noexcept;
    int ReverseFind(wchar_t character) const noexcept;

    // Less than, equal to or greater than zero: by code unit, and by lower-cased code unit.
    int Compare(std::wstring_view text) const noexcept;
    int CompareNoCase(std::wstring_view text) const noexcept;

    // Replaces every occurrence, left to right, and answers how many there were. What is put in is not searched.
    int Replace(std::wstring_view from, std::wstring_view to);

    // Removes white space from both ends.
    CString& Trim();

    // Changes the case of the whole text.
    CString& MakeLower();
    CString& MakeUpper();

    // Replaces the text by a printf-style formatting of the arguments, in which "%s" stands for a wide text: a
    // pointer or any string class. The string itself may be among the arguments.
    template <typename... Args>
    void Format(const wchar_t* format, const Args&... args)
    {
        *this = FormatUnchecked(format, FormatArgument(args)...);
    }

    // Concatenation and order, by code unit.
    friend CString operator+(CString left, const CString& right) { return std::move(left += right); }
    friend CString operator+(CString left, const wchar_t* right) { return std::move(left += View(right)); }
    friend CString operator+(CString left, wchar_t right) { return std::move(left += right); }
    friend CString operator+(const wchar_t* left, const CString& right) { return CString(left) + right; }
    friend bool operator==(const CString& left, const CString& right) noexcept { return left.m_text == right.m_text; }
    friend bool operator==(const CString& left, const wchar_t* right) noexcept { return left.m_text == View(right); }
    template <std::same_as<std::wstring_view> Text>
    friend bool operator==(const CString& left, Text right) noexcept
    {
        return left.m_text == right;
    }
    friend std::strong_ordering operator<=>(const CString& left, const CString& right) noexcept
    {
        return left.m_text <=> right.m_text;
    }
    friend std::strong_ordering operator<=>(const CString& left, const wchar_t* right) noexcept
    {
        return left.m_text <=> View(right);
    }

private:
    friend class WStringEx;

    static std::wstring_view View(const wchar_t* text) noexcept { return text ? text : L""; }
    static CString FormatUnchecked(const wchar_t* format, ...);

    template <typename T>
    static auto FormatArgument(const T& value)
    {
        if constexpr (std::is_convertible_v<const T&, const wchar_t*>)
            return View(value).data();
        else if constexpr (std::is_same_v<T, std::wstring>)
            return value.c_str();
        else
        {
            static_assert(std::is_scalar_v<std::decay_t<T>>, "only numbers and terminated texts can be formatted");
            return value;
        }
    }

    std::wstring m_text;
};
