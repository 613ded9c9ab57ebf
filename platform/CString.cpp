#include "CString.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstdarg>

namespace
{
size_t NotNegative(int value) { return static_cast<size_t>(std::max(value, 0)); }

int ToIndex(size_t position) { return position == std::wstring::npos ? -1 : static_cast<int>(position); }
} // namespace

CString::CString() noexcept = default;
CString::CString(const wchar_t* text) : m_text(View(text)) {}
CString::CString(const wchar_t* text, int length) : m_text(text ? text : L"", text ? NotNegative(length) : 0) {}
CString::CString(std::wstring_view text) : m_text(text) {}
CString::CString(const std::wstring& text) : m_text(text) {}
CString::CString(const CString& other) = default;
CString::CString(CString&& other) noexcept = default;
CString& CString::operator=(const CString& other) = default;
CString& CString::operator=(CString&& other) noexcept = default;
CString::~CString() = default;

void CString::Empty() noexcept { m_text.clear(); }

CString& CString::operator+=(std::wstring_view text)
{
    m_text += text;
    return *this;
}

CString& CString::operator+=(wchar_t character)
{
    m_text += character;
    return *this;
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const { return Mid(GetLength() - std::clamp(count, 0, GetLength())); }

CString CString::Mid(int start) const { return Mid(start, GetLength()); }

CString CString::Mid(int start, int count) const
{
    return std::wstring_view(m_text).substr(std::min(NotNegative(start), m_text.size()), NotNegative(count));
}

int CString::Find(wchar_t character, int start) const noexcept
{
    return ToIndex(m_text.find(character, NotNegative(start)));
}

int CString::Find(std::wstring_view text, int start) const noexcept
{
    return ToIndex(m_text.find(text, NotNegative(start)));
}

int CString::ReverseFind(wchar_t character) const noexcept { return ToIndex(m_text.rfind(character)); }

int CString::Compare(std::wstring_view text) const noexcept { return m_text.compare(text); }

int CString::CompareNoCase(std::wstring_view text) const noexcept { return ::CompareNoCase(m_text, text); }

int CString::Replace(std::wstring_view from, std::wstring_view to) { return ReplaceAll(m_text, from, to); }

CString& CString::Trim()
{
    m_text = std::wstring(Trimmed(m_text));
    return *this;
}

CString& CString::MakeLower()
{
    m_text = ToLower(m_text);
    return *this;
}

CString& CString::MakeUpper()
{
    m_text = ToUpper(m_text);
    return *this;
}

CString CString::FormatUnchecked(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CString result;
    result.m_text = FormatTextV(format, arguments);
    va_end(arguments);
    return result;
}
