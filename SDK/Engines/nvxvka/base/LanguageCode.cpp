#include "nvxvka/base/System.h"

#include <algorithm>

namespace
{
struct LanguageCode
{
    LANGID language;
    const wchar_t* code;
};

// Regional forms that have a code of their own.
constexpr LanguageCode kRegional[] = {
    {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), L"CT"},
    {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_HONGKONG), L"CT"},
    {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_MACAU), L"CT"},
    {LANG_CHINESE_TRADITIONAL, L"CT"},
    {MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN), L"BR"},
};

constexpr LanguageCode kPrimary[] = {
    {LANG_ARABIC, L"AR"},    {LANG_CHINESE, L"CS"},  {LANG_CZECH, L"CZ"},      {LANG_DANISH, L"DA"},
    {LANG_GERMAN, L"DE"},    {LANG_GREEK, L"EL"},    {LANG_ENGLISH, L"EN"},    {LANG_SPANISH, L"ES"},
    {LANG_FINNISH, L"SU"},   {LANG_FRENCH, L"FR"},   {LANG_HEBREW, L"HE"},     {LANG_HUNGARIAN, L"MA"},
    {LANG_ITALIAN, L"IT"},   {LANG_JAPANESE, L"JP"}, {LANG_KOREAN, L"KR"},     {LANG_DUTCH, L"NL"},
    {LANG_NORWEGIAN, L"NO"}, {LANG_POLISH, L"PL"},   {LANG_PORTUGUESE, L"PO"}, {LANG_ROMANIAN, L"RO"},
    {LANG_RUSSIAN, L"RU"},   {LANG_CROATIAN, L"HR"}, {LANG_SLOVAK, L"SK"},     {LANG_SWEDISH, L"SV"},
    {LANG_THAI, L"TH"},      {LANG_TURKISH, L"TR"},  {LANG_SLOVENIAN, L"SL"},
};
} // namespace

const wchar_t* LangIdToLanguageCode(LANGID language) noexcept
{
    const auto* regional = std::ranges::find(kRegional, language, &LanguageCode::language);
    if (regional != std::end(kRegional))
        return regional->code;
    const auto* primary = std::ranges::find(kPrimary, LOBYTE(language), &LanguageCode::language);
    return primary != std::end(kPrimary) ? primary->code : L"EN";
}
