#include "config/Md5.h"
#include "config/TextFormats.h"
#include "tests/support/Printers.h"

namespace
{
TEST(Md5, DigestsTextsOnEitherSideOfABlockBoundary)
{
    const std::pair<std::wstring, const wchar_t*> cases[] = {
        {L"abc", L"ce1473cf-80c6-b3fd-a8e3-dfc006adc315"},
        {std::wstring(27, L'x'), L"32344a72-14d0-b202-7ab9-ab2979fba284"},
        {std::wstring(28, L'x'), L"e3caf3bf-18b4-b423-f6da-451e7ea19c47"},
        {std::wstring(32, L'x'), L"661871d0-dd51-cf8b-2009-37eb65241f18"},
        {std::wstring(100, L'x'), L"c2040c01-8841-c3c7-20e8-63868dcf1093"},
    };
    for (const auto& [text, expected] : cases)
    {
        CString digest;
        Md5HexDigest(text, digest);
        EXPECT_EQ(digest, expected);
    }
}

TEST(TextFormats, AMessageNeverReadsASecondInsert)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"%1 and %1!s!", L"X%2 and X%2"},
        {L"50%", L"50%"},
        {L"100%% %%1", L"100% %1"},
        {L"%2 %9", L"%2 %9"},
        {L"%10 %199", L"%10 %199"},
        {L"%1!*s!", L"%1!*s!"},
        {L"%1!s%%s!", L"%1!s%s!"},
        {L"a%tb%0c", L"a\tb"},
        {L"", L""},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(FormatSingleInsertMessage(format, L"X%2"), expected) << format;
}

TEST(TextFormats, APrintfFormatMayAskOnlyForWhatThereIs)
{
    for (const wchar_t* format : {L"", L"%d", L"%02d.%-3ld 100%%", L"%%s"})
        EXPECT_TRUE(FormatAsksOnlyFor(format, L"d", 2)) << format;
    for (const wchar_t* format : {L"%d%d%d", L"%s", L"%n", L"%*d", L"50%", L"%%%s"})
        EXPECT_FALSE(FormatAsksOnlyFor(format, L"d", 2)) << format;
}
} // namespace
