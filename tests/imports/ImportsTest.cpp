#include "imports/SystemIOFS.h"
#include "NvxCommandLine.h"
#include "NvxResources.h"
#include "tests/support/Printers.h"

using namespace SystemIOFS;

namespace
{
TEST(CommandLine, OnlyAWholeUnquotedArgumentIsASwitch)
{
    const struct
    {
        const wchar_t* text;
        bool fromArgumentVector, given;
    } cases[] = {
        {L"/P", false, true},
        {L" a.nvx\t-p ", false, true},
        {LR"("a b" /P)", false, true},
        {LR"("a\\" /P)", false, true},
        {L"app.exe /P", true, true},
        {L"/P", true, false},
        {L"P /Print /P:1 a/P --P", false, false},
        {LR"("/P" "a /P b" x="a /P ")", false, false},
        {LR"("a\" /P b")", false, false},
        {nullptr, false, false},
    };
    NvxUtils::CommandLine commandLine;
    for (const auto& c : cases)
    {
        commandLine.SetCommandLine(c.text, c.fromArgumentVector);
        EXPECT_EQ(commandLine.HasSwitch(L"P"), c.given) << c.text;
    }
}

TEST(ResourceStrings, ComeFromTheTableOfTheFolderLastSet)
{
    using namespace Framework::Resources;
    test::WriteBytes(test::Path(L"Strings.txt"), "first = from the working folder");
    test::WriteBytes(test::Path(L"DE\\Strings.txt"), "\xEF\xBB\xBF"
                                                     "first = Größe\r\n\r\n#gone = 1\nstray\nLAST=a = b");
    EXPECT_EQ(GetString(L"first"), L"");

    SetResourceDirectories(test::Path(L"DE"), L"", L"");
    EXPECT_EQ(GetString(L"first"), L"Größe");
    EXPECT_EQ(GetString(L"Last"), L"a = b");
    EXPECT_EQ(GetString(L"#gone") + GetString(L"stray"), L"");

    SetResourceDirectories(test::Path(L"FR"), L"", L"");
    EXPECT_EQ(GetString(L"first"), L"");
}

TEST(SystemPath, JoinsAndCanonicalises)
{
    const struct
    {
        const wchar_t *first, *second, *result;
    } cases[] = {
        {LR"(C:\a\)", LR"(\b)", LR"(C:\a\b)"},
        {LR"(C:\)", L"b", LR"(C:\b)"},
        {LR"(C:\a\b\host.exe)", L"../..", LR"(C:\a)"},
        {LR"(\\server\share\a\)", LR"(..\b)", LR"(\\server\share\b)"},
        {L"", LR"(C:\.\b)", LR"(C:\b)"},
        {L"", L"", L""},
    };
    for (const auto& c : cases)
    {
        CString path = Path::Combine(c.first, c.second);
        Path::Canonicalize(path);
        EXPECT_EQ(path, c.result);
    }
    EXPECT_TRUE(Path::Compare(LR"(c:\A\x\..\B)", LR"(C:\a\b\)"));
    EXPECT_FALSE(Path::Compare(L"", L""));
}

TEST(SystemFolder, ACopyIntoTheSourceComesToAnEnd)
{
    test::WriteBytes(test::Path(L"from\\file"), "1");
    EXPECT_TRUE(Folder::Copy(test::Path(L"from"), test::Path(L"from\\to"), false));
    EXPECT_TRUE(test::Exists(test::Path(L"from\\to\\file")));
    EXPECT_FALSE(test::Exists(test::Path(L"from\\to\\to")));
    EXPECT_FALSE(Folder::Copy(L"", test::Path(L"to"), false));
}
} // namespace
