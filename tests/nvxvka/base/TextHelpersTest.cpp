#include "nvxvka/base/TextHelpers.h"

#include "nvxvka/base/Hex.h"
#include "nvxvka/base/UrlComponentsBuffer.h"
#include "tests/support/Printers.h"

using Texts = std::vector<CString>;

TEST(TextHelpers, TokensMayBeEmptyButNeverFollowTheLastSeparator)
{
    const auto tokens = [](const wchar_t* text, const wchar_t* separator) {
        Texts all;
        WStringTokenizer tokenizer(text, separator);
        CString token = L"stale";
        while (tokenizer.NextToken(token))
            all.push_back(token);
        EXPECT_EQ(token, L"");
        return all;
    };
    EXPECT_EQ(tokens(L"a|b|c", L"|"), (Texts{L"a", L"b", L"c"}));
    EXPECT_EQ(tokens(L"|a||", L"|"), (Texts{L"", L"a", L""}));
    EXPECT_EQ(tokens(L"", L"|"), Texts());
    EXPECT_EQ(tokens(L"ab", L""), Texts{L"ab"});
}

TEST(TextHelpers, SplittingSkipsGapsAndTrimsPieces)
{
    Texts pieces{L"first"};
    EXPECT_EQ(SplitString(L",a\r,, b, ", L',', pieces), 3);
    EXPECT_EQ(pieces, (Texts{L"first", L"a", L"b", L""}));
    EXPECT_EQ(SplitString(L"", L','), Texts());
}

TEST(TextHelpers, QuotesTheFirstTitle)
{
    EXPECT_EQ(QuoteTitleValue(L"a.exe title=My /x title=b"), L"a.exe title=\"My\" /x title=b");
    EXPECT_EQ(QuoteTitleValue(L"title=My"), L"title=\"My\"");
    EXPECT_EQ(QuoteTitleValue(L"title=\"My own\""), L"title=\"My own\"");
    EXPECT_EQ(QuoteTitleValue(L"a.exe /x"), L"a.exe /x");

    wchar_t buffer[8];
    DWORD size = 4;
    EXPECT_FALSE(QuoteTitleValue(L"abc", buffer, &size));
    EXPECT_EQ(size, 4u);
    EXPECT_TRUE(QuoteTitleValue(L"abc", buffer, &++size));
}

TEST(TextHelpers, ExtractsThroughTheFirstEndMarkerAfterTheStart)
{
    const std::wstring path = test::Path(L"page.htm");
    const std::string page = "</p> <p a>\xC3\xA9\r\n</p> </p>";
    test::WriteBytes(path, page);

    EXPECT_EQ(ExtractTextBetweenMarkers(path, "<p", "</p>"), L"<p a>\u00E9\n</p>");
    EXPECT_FALSE(ExtractTextBetweenMarkers(path, "<q", "</p>"));
    EXPECT_FALSE(ExtractTextBetweenMarkers(path, "a>", "<p"));
    EXPECT_FALSE(ExtractTextBetweenMarkers(test::Path(L"missing"), "<p", "</p>"));

    wchar_t buffer[64] = L"";
    DWORD size = 0;
    EXPECT_TRUE(ExtractTextBetweenMarkers(path, "<p", "</p>", nullptr, &size));
    EXPECT_EQ(size, page.size());
    EXPECT_TRUE(ExtractTextBetweenMarkers(path, "<p", "</p>", buffer, &++size));
    EXPECT_STREQ(buffer, L"<p a>\u00E9\n</p>");
    EXPECT_EQ(size, 12u);
}

TEST(Hex, DecodesOddLengthsAndTakesOtherCharactersForZero)
{
    using Bytes = std::vector<unsigned char>;
    EXPECT_EQ(HexDecode("0a1BzgFf9"), (Bytes{0x0A, 0x1B, 0x00, 0xFF, 0x90}));

    Bytes buffer(3, 0xEE);
    size_t size = 1;
    EXPECT_FALSE(HexDecode("abc", 3, buffer.data(), &size));
    EXPECT_EQ(size, 2u);
    EXPECT_TRUE(HexDecode("abc", 3, buffer.data(), &++size));
    EXPECT_EQ(buffer, (Bytes{0xAB, 0xC0, 0x00}));
}

TEST(UrlComponentsBuffer, TakesOneUrlAfterAnother)
{
    UrlComponentsBuffer url;
    ASSERT_TRUE(url.Crack(L"http://me:secret@a/"));
    ASSERT_TRUE(url.Crack(L"https://longer.example:8443/path/file?x=1"));
    EXPECT_EQ(FormatText(L"%s|%s|%s|%s|%d|%s|%s", url.lpszScheme, url.lpszUserName, url.lpszPassword, url.lpszHostName,
                         url.nPort, url.lpszUrlPath, url.lpszExtraInfo),
              L"https|||longer.example|8443|/path/file|?x=1");
    EXPECT_FALSE(url.Crack(L"no address"));
}
