#include "nvxvka/base/Paths.h"

#include "tests/support/Printers.h"

TEST(Paths, JoinsWithOneBackslash)
{
    EXPECT_EQ(JoinPath(L"C:\\a\\", L"\\b", L"", L"c\\"), L"C:\\a\\b\\c\\");
    EXPECT_EQ(JoinPath(L"C:\\", L"a"), L"C:\\a");
    EXPECT_EQ(JoinPath(L"", L"a"), L"a");
    EXPECT_EQ(FileNameOf(L"C:\\a/b.txt"), L"b.txt");
    EXPECT_EQ(FolderOf(L"C:/a\\b.txt"), L"C:/a\\");
    EXPECT_EQ(FolderOf(L"b.txt"), L"");
}

TEST(Paths, AnUntrustedPathMayNameWhatLiesInside)
{
    EXPECT_EQ(JoinUntrustedPath(L"C:\\cache\\", L"./a//b\\c d.htm"), L"C:\\cache\\a\\b\\c d.htm");
    for (const wchar_t* name : {L"..a", L"a..b", L".hidden", L"console.js", L"com10", L"a.nul", L"\u65E5"})
        EXPECT_EQ(JoinUntrustedPath(L"C:\\cache", name), L"C:\\cache\\" + WStringEx(name));
    EXPECT_EQ(JoinUntrustedPath(L"C:\\", WStringEx(L'a', 256)).value().GetLength(), 259);
}

TEST(Paths, AnUntrustedPathCannotLeadElsewhere)
{
    // clang-format off
    const std::wstring refused[] = {
        L"", L".", L"./", L"..", L"../a", L"a/../../b", L"a/..", L"a/.. /b", L"a/.../b",
        L"/a", L"C:/a", L"C:a", L"a/C:/b", L"//server/share/a", L"//?/C:/a", L"//./pipe/a",
        L"a:stream", L"a/b::$DATA",
        L"NUL", L"a/con.txt", L"aux .tar.gz", L"Com1/a", L"lpt\u00B9", L"CONOUT$",
        L"a.", L"a ", L"a*", L"a?", L"a\nb", std::wstring(L"a\0b", 3), std::wstring(251, L'a'),
    };
    // clang-format on
    for (std::wstring path : refused)
    {
        EXPECT_FALSE(JoinUntrustedPath(L"C:\\cache", path)) << path;
        ReplaceAll(path, L"/", L"\\");
        EXPECT_FALSE(JoinUntrustedPath(L"C:\\cache", path)) << path;
    }
    EXPECT_FALSE(JoinUntrustedPath(L"", L"a"));
    EXPECT_FALSE(IsPlainPathElement(L"a/b"));
    EXPECT_FALSE(IsPlainPathElement(L"."));
}
