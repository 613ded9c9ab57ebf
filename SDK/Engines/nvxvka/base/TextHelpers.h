// Cutting texts apart, and two small edits.
#pragma once

#include "nvxvka/base/WStringEx.h"

#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

// Hands out what stands between separators, empty tokens too, but none after a last separator.
class WStringTokenizer
{
public:
    WStringTokenizer(CString text, CString separator) : m_text(std::move(text)), m_separator(std::move(separator)) {}

    // False, with an empty token, when no text is left.
    bool NextToken(CString& token);

private:
    CString m_text;
    CString m_separator;
    int m_next = 0;
};

// The pieces between delimiters, trimmed of white space. Where nothing at all stands there is no piece, but one of
// white space alone gives an empty text. The second form appends, and answers how many.
std::vector<CString> SplitString(std::wstring_view text, wchar_t delimiter);
int SplitString(std::wstring_view text, wchar_t delimiter, std::vector<CString>& pieces);

// The text with double quotes around the word that follows its first "title=", unless one is there already.
// The buffer form follows CopyWithRoomToSpare.
WStringEx QuoteTitleValue(const CString& text);
bool QuoteTitleValue(const CString& text, wchar_t* buffer, DWORD* size);

// The passage of a UTF-8 file from the first start marker through the first end marker after it, with line feeds for
// its line ends. There is no result when the file cannot be read or a marker is missing.
std::optional<WStringEx> ExtractTextBetweenMarkers(const CString& path, std::string_view start, std::string_view end);

// The same into a buffer, following CopyWithRoomToSpare. But when the buffer is null, or its size is not above the
// file's length in bytes, the call only stores that length and answers true.
bool ExtractTextBetweenMarkers(const CString& path, std::string_view start, std::string_view end, wchar_t* buffer,
                               DWORD* size);
