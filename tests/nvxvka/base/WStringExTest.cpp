#include "nvxvka/base/WStringEx.h"

#include "platform/Handle.h"
#include "tests/support/Printers.h"

#include <cstdlib>

namespace
{
bool g_heapIsFull = false;
}

void* operator new(size_t size)
{
    if (void* block = g_heapIsFull ? nullptr : std::malloc(size + 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

TEST(WStringEx, MixesWithEveryOtherKindOfText)
{
    const WStringEx engine = L"e";
    const CString host = L"h";
    const std::wstring standard = L"s";
    const std::wstring_view view = L"v";
    const wchar_t* none = nullptr;

    static_assert(std::is_same_v<decltype(host + engine), WStringEx>);
    EXPECT_EQ(L"<" + engine + host + standard + view + none + engine + L'>', L"<ehsve>");
    EXPECT_EQ(host + engine, standard.substr(1) + L"he");
    EXPECT_TRUE(standard + engine == std::wstring_view(L"se"));
    EXPECT_TRUE(engine != host && host != engine && engine < host && engine < L"f");
    EXPECT_EQ(testing::PrintToString(engine), "\"e\"");

    WStringEx text = none;
    EXPECT_STREQ(text.GetString(), L"");
    EXPECT_EQ(text = L'x', L"x");
    text.Format(L"%s%s%s%s%d", text, engine, host, standard, 7);
    EXPECT_EQ(text, L"xehs7");
    EXPECT_EQ(text += text, L"xehs7xehs7");
    EXPECT_EQ(text = text.GetString() + 8, L"s7");
}

TEST(WStringEx, EndsAtItsFirstTerminator)
{
    EXPECT_EQ(WStringEx(L"abc", 2), L"ab");
    EXPECT_EQ(WStringEx(L"abc", 100), L"abc");
    EXPECT_EQ(WStringEx(L'x', 3), L"xxx");
    EXPECT_EQ(WStringEx(std::wstring_view(L"a\0b", 3)) + L'\0', L"a");

    WStringEx text = L"abc";
    wcscat(text.GetBuffer(100), L"def");
    text.ReleaseBuffer();
    EXPECT_EQ(text, L"abcdef");
    EXPECT_STREQ(text.GetBuffer(1), L"abcdef");
    text.ReleaseBuffer(4);
    EXPECT_EQ(text, L"abcd");
    text.SetAt(2, L'\0');
    EXPECT_EQ(text.GetLength(), 2);
}

TEST(WStringEx, ClampsSearchesAndSubstrings)
{
    const WStringEx text = L"abc";
    EXPECT_EQ(text.Left(100), L"abc");
    EXPECT_EQ(text.Right(0), L"");
    EXPECT_EQ(text.Mid(1), L"bc");
    EXPECT_EQ(text.Mid(-3, 2), L"ab");
    EXPECT_EQ(text.Mid(5, 2), L"");
    EXPECT_EQ(text.Find(L"c", 1), 2);
    EXPECT_EQ(text.Find(L"", 3), -1);
    EXPECT_EQ(text.FindOneOf(L"cb"), 1);
    EXPECT_EQ(text.FindOneOf(L"xy"), 3);
}

TEST(WStringEx, TrimsOnlyBlanksTabsAndLineFeeds)
{
    EXPECT_EQ(WStringEx(L"\t\n x \t\n").Trim(), L"x");
    EXPECT_EQ(WStringEx(L"\r x \r").Trim(), L"\r x \r");
    EXPECT_EQ(WStringEx(L" \t ").TrimRight(), L"");
    EXPECT_EQ(WStringEx(L" x ").TrimLeft(), L"x ");
}

TEST(WStringEx, EditsInPlace)
{
    WStringEx text = L"banana";
    EXPECT_EQ(text.Replace(L"a", L"aa"), 3);
    EXPECT_EQ(text.Remove(L'a'), 6);
    EXPECT_EQ(text.Replace(L'n', L'm'), 2);
    EXPECT_EQ(text.Insert(-1, L"<"), 4);
    EXPECT_EQ(text.Insert(99, L">"), 5);
    EXPECT_EQ(text.MakeUpper().MakeReverse(), L">MMB<");
}

TEST(WStringEx, KeepsItsTextAndThrowsWhenMemoryRunsOut)
{
    const WStringEx original(L'a', 40);
    void (*const operations[])(WStringEx&) = {
        [](WStringEx& text) { text += text; },
        [](WStringEx& text) { text = L"a text that is too long to be stored in place"; },
        [](WStringEx& text) { text = text + L"x"; },
        [](WStringEx& text) { text.GetBuffer(1000); },
        [](WStringEx& text) { text.Format(L"%s!", text); },
        [](WStringEx& text) { text.Replace(L"a", L"bb"); },
        [](WStringEx& text) { text.Insert(1, text); },
        [](WStringEx& text) { text.Mid(1); },
    };
    for (const auto& operation : operations)
    {
        WStringEx text = original;
        const wchar_t* thrown = L"nothing";
        try
        {
            const ScopeExit restore([] { g_heapIsFull = false; });
            g_heapIsFull = true;
            operation(text);
        }
        catch (wchar_t* message)
        {
            thrown = message;
        }
        EXPECT_STREQ(thrown, L"Not Enough Memory") << &operation - operations;
        EXPECT_EQ(text, original);
    }
}
