#include "config/TextFormats.h"

#include "platform/Handle.h"

namespace
{
constexpr size_t kNone = std::wstring_view::npos;

bool IsDigit(wchar_t character) { return character >= L'0' && character <= L'9'; }

// Whether the sequence that follows a percent sign could reach past the first insert.
bool NeedsAnotherInsert(std::wstring_view sequence, bool formatHasStar)
{
    const wchar_t first = sequence[0];
    const wchar_t second = sequence.size() > 1 ? sequence[1] : L'\0';
    if (first == L'1' ? IsDigit(second) : IsDigit(first) && first != L'0')
        return true;
    if (second != L'!')
        return false;

    // Between exclamation marks stands a printf format, in which a star or a percent sign takes another argument.
    const std::wstring_view style = sequence.substr(2, sequence.find(L'!', 2) - 2);
    return formatHasStar || (first == L'1' && style.find(L'%') != kNone);
}

std::wstring WithOneInsert(std::wstring_view format)
{
    const bool hasStar = format.find(L'*') != kNone;
    std::wstring result;
    for (size_t at = 0; at < format.size(); ++at)
    {
        result += format[at];
        if (format[at] != L'%')
            continue;

        const std::wstring_view sequence = format.substr(++at);
        if (sequence.empty() || NeedsAnotherInsert(sequence, hasStar))
            result += L'%';
        result += sequence.substr(0, 1);
    }
    return result;
}
} // namespace

bool FormatAsksOnlyFor(std::wstring_view format, std::wstring_view conversions, size_t argumentCount)
{
    size_t asked = 0;
    for (size_t at = format.find(L'%'); at != kNone; at = format.find(L'%', at + 1))
    {
        if (format.substr(++at).starts_with(L'%'))
            continue;
        at = format.find_first_not_of(L"-+ #0123456789.l", at);
        if (at == kNone || conversions.find(format[at]) == kNone || ++asked > argumentCount)
            return false;
    }
    return true;
}

CString FormatSingleInsertMessage(const CString& format, const CString& insert)
{
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY;
    DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(insert.GetString())};
    UniqueLocal message;
    FormatMessageW(kFlags, WithOneInsert(format).c_str(), 0, 0, reinterpret_cast<wchar_t*>(message.Put()), 0,
                   reinterpret_cast<va_list*>(inserts));
    return static_cast<const wchar_t*>(message.Get());
}
