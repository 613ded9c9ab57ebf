#include "nvxvka/base/Escape.h"

#include "nvxvka/base/CallerBuffer.h"

#include <windows.h>

namespace
{
constexpr unsigned kReplacementCharacter = 0xFFFD;

const wchar_t* EntityFor(wchar_t character)
{
    switch (character)
    {
    case L'&': return L"&amp;";
    case L'<': return L"&lt;";
    case L'>': return L"&gt;";
    case L'"': return L"&quot;";
    case L'\'': return L"&apos;";
    default: return nullptr;
    }
}

// A reference to any other code unit makes the whole document ill-formed.
bool IsXmlCharacter(wchar_t unit)
{
    if (unit < L' ')
        return unit == L'\t' || unit == L'\n' || unit == L'\r';
    return !IS_HIGH_SURROGATE(unit) && !IS_LOW_SURROGATE(unit) && unit <= kReplacementCharacter;
}

unsigned CodePoint(wchar_t high, wchar_t low)
{
    return 0x10000 + ((high - HIGH_SURROGATE_START) << 10) + (low - LOW_SURROGATE_START);
}
} // namespace

WStringEx EscapeXmlText(std::wstring_view text)
{
    WStringEx escaped;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t unit = text[i];
        if (const wchar_t* entity = EntityFor(unit))
            escaped += entity;
        else if (unit >= L' ' && unit <= L'~')
            escaped += unit;
        else if (i + 1 < text.size() && IS_SURROGATE_PAIR(unit, text[i + 1]))
            escaped += FormatText(L"&#x%06X;", CodePoint(unit, text[++i]));
        else
            escaped += FormatText(L"&#x%04X;", IsXmlCharacter(unit) ? unit : kReplacementCharacter);
    }
    return escaped;
}

int EscapeXmlText(const wchar_t* text, wchar_t* buffer, size_t size)
{
    const WStringEx escaped = EscapeXmlText(OrEmpty(text));
    return CopyIfFits(escaped, buffer, size) ? escaped.GetLength() : 0;
}

WStringEx EscapeXmlValue(std::wstring_view text)
{
    WStringEx escaped;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t unit = text[i];
        if (unit == L'&' || unit == L'<' || unit == L'>')
            escaped += EntityFor(unit);
        else if (i + 1 < text.size() && IS_SURROGATE_PAIR(unit, text[i + 1]))
            escaped += WStringEx(text.substr(i++, 2));
        else
            escaped += IsXmlCharacter(unit) ? unit : static_cast<wchar_t>(kReplacementCharacter);
    }
    return escaped;
}

WStringEx QuoteForXPath(std::wstring_view value)
{
    WStringEx text = value;
    if (text.Find(L'\'') < 0)
        return L'\'' + text + L'\'';
    if (text.Find(L'"') < 0)
        return L'"' + text + L'"';

    // A literal has no escapes, so each apostrophe goes into one of its own.
    text.Replace(L"'", L"',\"'\",'");
    return L"concat('" + text + L"')";
}
