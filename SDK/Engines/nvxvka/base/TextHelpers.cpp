#include "nvxvka/base/TextHelpers.h"

#include "nvxvka/base/CallerBuffer.h"
#include "platform/FileContents.h"

namespace
{
std::optional<WStringEx> Passage(std::string_view bytes, std::string_view start, std::string_view end)
{
    const size_t first = bytes.find(start);
    const size_t last = first == std::string_view::npos ? first : bytes.find(end, first + start.size());
    if (last == std::string_view::npos)
        return std::nullopt;

    WStringEx passage = FromUtf8(bytes.substr(first, last + end.size() - first));
    passage.Replace(L"\r\n", L"\n");
    return passage;
}
} // namespace

bool WStringTokenizer::NextToken(CString& token)
{
    const int found = m_separator.IsEmpty() ? -1 : m_text.Find(m_separator, m_next);
    const int end = found < 0 ? m_text.GetLength() : found;
    token = m_text.Mid(m_next, end - m_next);
    m_next = found < 0 ? end : end + 1;
    return found >= 0 || !token.IsEmpty();
}

std::vector<CString> SplitString(std::wstring_view text, wchar_t delimiter)
{
    std::vector<CString> pieces;
    SplitString(text, delimiter, pieces);
    return pieces;
}

int SplitString(std::wstring_view text, wchar_t delimiter, std::vector<CString>& pieces)
{
    const size_t before = pieces.size();
    WStringTokenizer tokenizer(text, CString(&delimiter, 1));
    for (CString token; tokenizer.NextToken(token);)
    {
        if (!token.IsEmpty())
            pieces.push_back(token.Trim());
    }
    return static_cast<int>(pieces.size() - before);
}

WStringEx QuoteTitleValue(const CString& text)
{
    constexpr std::wstring_view kName = L"title=";
    WStringEx quoted = text;
    const int name = quoted.Find(kName);
    const int value = name + static_cast<int>(kName.size());
    if (name < 0 || quoted.Find(L'"', value) == value)
        return quoted;

    const int blank = quoted.Find(L' ', value);
    quoted.Insert(blank < 0 ? quoted.GetLength() : blank, L"\"");
    quoted.Insert(value, L"\"");
    return quoted;
}

bool QuoteTitleValue(const CString& text, wchar_t* buffer, DWORD* size)
{
    return CopyWithRoomToSpare(QuoteTitleValue(text), buffer, size);
}

std::optional<WStringEx> ExtractTextBetweenMarkers(const CString& path, std::string_view start, std::string_view end)
{
    const auto bytes = ReadFileContents(path);
    return bytes ? Passage(*bytes, start, end) : std::nullopt;
}

bool ExtractTextBetweenMarkers(const CString& path, std::string_view start, std::string_view end, wchar_t* buffer,
                               DWORD* size)
{
    const auto bytes = ReadFileContents(path);
    if (!bytes || !size)
        return false;
    if (!buffer || bytes->size() >= *size)
    {
        *size = static_cast<DWORD>(bytes->size());
        return true;
    }
    const auto passage = Passage(*bytes, start, end);
    return passage && CopyWithRoomToSpare(*passage, buffer, size);
}
