// Putting a value into XML or into a selection so that, whatever it holds, it stays a value.
#pragma once

#include "nvxvka/base/WStringEx.h"

#include <string_view>

// The text as printable ASCII that is fit for an element or an attribute in either kind of quotes: entities for the
// five special characters, character references for all else. What XML cannot carry at all (most control characters,
// half a surrogate pair) becomes U+FFFD.
WStringEx EscapeXmlText(std::wstring_view text);

// The same into a buffer of so many characters. Answers the length, or 0, with nothing copied, when it does not fit.
int EscapeXmlText(const wchar_t* text, wchar_t* buffer, size_t size);

// The text as the content of an element, changed as little as can be: entities for "&", "<" and ">" only, and U+FFFD
// for what XML cannot carry.
WStringEx EscapeXmlValue(std::wstring_view text);

// The value as an operand, quotes included, for a document whose "SelectionLanguage" is "XPath":
//     FormatText(L"//item[@id=%s]", QuoteForXPath(id))
// MSXML's default language cannot spell every value: there, use XmlHelper::FindByAttribute instead.
WStringEx QuoteForXPath(std::wstring_view value);
