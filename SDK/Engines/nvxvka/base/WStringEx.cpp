#include "nvxvka/base/WStringEx.h"

#include <algorithm>
#include <cwchar>

namespace
{
constexpr std::wstring_view kTrimmed = L" \t\n";

size_t NotNegative(int count) { return static_cast<size_t>(std::max(count, 0)); }

std::wstring_view AtMost(const wchar_t* text, int count)
{
    return text ? std::wstring_view(text, wcsnlen(text, NotNegative(count))) : std::wstring_view();
}
} // namespace

void WStringEx::ThrowNotEnoughMemory() { throw const_cast<wchar_t*>(L"Not Enough Memory"); }

WStringEx::WStringEx(std::wstring_view text) { *this += text; }
WStringEx::WStringEx(const wchar_t* text) : WStringEx(View(text)) {}
WStringEx::WStringEx(const wchar_t* text, int count) : WStringEx(AtMost(text, count)) {}
WStringEx::WStringEx(const std::wstring& text) : WStringEx(std::wstring_view(text)) {}
WStringEx::WStringEx(const CString& text) : WStringEx(text.m_text) {}
WStringEx::WStringEx(const WStringEx& other) : WStringEx(other.m_text) {}

WStringEx::WStringEx(wchar_t character, int count)
{
    if (character != L'\0')
        Allocating([&] { m_text.assign(NotNegative(count), character); });
}

WStringEx& WStringEx::operator+=(std::wstring_view text)
{
    // The text ends at a terminator, so that its length is always the one that Windows sees.
    Allocating([&] { m_text += text.substr(0, text.find(L'\0')); });
    return *this;
}

WStringEx& WStringEx::operator+=(wchar_t character) { return *this += std::wstring_view(&character, 1); }

void WStringEx::SetAt(int index, wchar_t character) noexcept
{
    m_text[index] = character;
    if (character == L'\0')
        ReleaseBuffer();
}

wchar_t* WStringEx::GetBuffer(int room)
{
    Allocating([&] { m_text.resize(std::max(m_text.size(), NotNegative(room))); });
    return m_text.data();
}

void WStringEx::ReleaseBuffer(int length) noexcept
{
    m_text.resize(AtMost(m_text.c_str(), length < 0 ? GetLength() : length).size());
}

WStringEx& WStringEx::MakeUpper()
{
    Allocating([&] { CString::MakeUpper(); });
    return *this;
}

WStringEx& WStringEx::MakeLower()
{
    Allocating([&] { CString::MakeLower(); });
    return *this;
}

WStringEx& WStringEx::MakeReverse() noexcept
{
    std::ranges::reverse(m_text);
    return *this;
}

WStringEx& WStringEx::TrimLeft() noexcept
{
    m_text.erase(0, m_text.find_first_not_of(kTrimmed));
    return *this;
}

WStringEx& WStringEx::TrimRight() noexcept
{
    m_text.erase(m_text.find_last_not_of(kTrimmed) + 1);
    return *this;
}

void WStringEx::FormatV(const wchar_t* format, va_list arguments)
{
    Allocating([&] { m_text = FormatTextV(format, arguments); });
}

int WStringEx::Find(std::wstring_view text, int start) const noexcept
{
    return start < GetLength() ? CString::Find(text, start) : -1;
}

int WStringEx::FindOneOf(std::wstring_view set) const noexcept
{
    return static_cast<int>(std::min(m_text.find_first_of(set), m_text.size()));
}

WStringEx WStringEx::Left(int count) const { return Mid(0, count); }

WStringEx WStringEx::Right(int count) const
{
    return Allocating([&] { return CString::Right(count); });
}

WStringEx WStringEx::Mid(int start) const { return Mid(start, GetLength()); }

WStringEx WStringEx::Mid(int start, int count) const
{
    return Allocating([&] { return CString::Mid(start, count); });
}

int WStringEx::Replace(std::wstring_view from, std::wstring_view to)
{
    return Allocating([&] { return CString::Replace(from, to); });
}

int WStringEx::Replace(wchar_t from, wchar_t to) { return Replace(WStringEx(from, 1), WStringEx(to, 1)); }

int WStringEx::Remove(wchar_t character) noexcept { return static_cast<int>(std::erase(m_text, character)); }

int WStringEx::Insert(int index, std::wstring_view text)
{
    Allocating([&] { m_text.insert(std::min(NotNegative(index), m_text.size()), text); });
    return GetLength();
}
