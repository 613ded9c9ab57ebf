#include "platform/Text.h"

#include "tests/support/Printers.h"

#include <climits>

TEST(CString, SubstringsAreClampedToTheText)
{
    const CString text = L"abc";
    EXPECT_EQ(text.Left(100), L"abc");
    EXPECT_EQ(text.Left(-1), L"");
    EXPECT_EQ(text.Right(2), L"bc");
    EXPECT_EQ(text.Right(INT_MIN), L"");
    EXPECT_EQ(text.Mid(-3, 2), L"ab");
    EXPECT_EQ(text.Mid(5), L"");
    EXPECT_EQ(CString(static_cast<const wchar_t*>(nullptr)), L"");
}

TEST(CString, ReplaceDoesNotSearchWhatItPutIn)
{
    CString text = L"aba";
    EXPECT_EQ(text.Replace(L"a", L"aa"), 2);
    EXPECT_EQ(text.Replace(L"", L"x"), 0);
    EXPECT_EQ(text, L"aabaa");
}

TEST(CString, FormatsWideTextsOfAnyClassAndItself)
{
    CString text = L"\u65E5";
    const wchar_t* none = nullptr;
    text.Format(L"%s|%s|%s|%s|%d|%.1f", text, std::wstring(L"b"), L"c", none, 4, 0.25 + 0.25);
    EXPECT_EQ(text, L"\u65E5|b|c||4|0.5");
    EXPECT_EQ(FormatText(L"%s", std::wstring(100'000, L'x')).GetLength(), 100'000);
}

TEST(Text, ComparesWithoutCaseBeyondAscii)
{
    EXPECT_TRUE(EqualsNoCase(L"\u00C4BC", L"\u00E4bc"));
    EXPECT_LT(CompareNoCase(L"a", L"B"), 0);
    EXPECT_GT(CompareNoCase(L"ab", L"A"), 0);
    EXPECT_EQ(FindNoCase(L"xxPassWord", L"password"), 2u);
    EXPECT_EQ(FindNoCase(L"pass", L"password"), std::wstring_view::npos);
}
