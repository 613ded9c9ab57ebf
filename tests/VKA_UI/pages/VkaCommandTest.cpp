#include "VKA_UI/pages/VkaCommand.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using Params = std::map<CString, CString>;

VkaCommand WithQuery(const std::wstring& query) { return ParseVkaCommandURL(L"vkacmd://StoreParam?" + query); }

TEST(VkaCommand, AWholeNameIsFoundInAnyCase)
{
    using enum VkaCommandId;
    const struct
    {
        const wchar_t* url;
        VkaCommandId id;
        const wchar_t* name = nullptr;
        const wchar_t* query = L"";
    } cases[] = {
        {L"", NotACommand},
        {L"http://example.com/vkacmd://Browse", NotACommand},
        {L"vkacmd:Browse", NotACommand},
        {L"%76kacmd://Browse", NotACommand},
        {L"vkacmd://", Unknown},
        {L"vkacmd://?url=a", Unknown},
        {L"vkacmd://Browsex?url=a", Unknown},
        {L"vkacmd://Brows", Unknown},
        {L"vkacmd://browse", Browse, L"Browse"},
        {L"vkacmd://Browse/?url=a", Browse, L"Browse", L"url=a"},
        {L"vkacmd://Browse//?url=a", Browse, L"Browse"},
        {L"vkacmd%3A%2F%2FBrowse%3Furl=a%2520b", Browse, L"Browse", L"url=a%20b"},
        {L"VKACMD://TOS", Tos, L"tos"},
        {L"vkacmd://tosaccepted", TosAccepted, L"tosaccepted"},
        {L"vkacmd://tosrejected/", TosRejected, L"tosrejected"},
        {L"vkacmd://zir?", Zir, L"ZIR"},
        {L"vkacmd://CREATEACCOUNT", CreateAccount, L"createAccount"},
    };
    for (const auto& c : cases)
    {
        const VkaCommand command = ParseVkaCommandURL(c.url);
        EXPECT_EQ(command.id, c.id) << c.url;
        EXPECT_STREQ(command.Name(), c.name) << c.url;
        EXPECT_EQ(command.query, c.query) << c.url;
    }
}

TEST(VkaCommand, ParametersAreSplitBetweenTwoUnescapings)
{
    const struct
    {
        const wchar_t* query;
        Params params;
    } cases[] = {
        {L"", {}},
        {L"alone", {}},
        {L"URL=MixedCase&Width=5", {{L"url", L"MixedCase"}, {L"width", L"5"}}},
        {L"a=1&A=2", {{L"a", L"2"}}},
        {L"a=&b==c?d", {{L"a", L""}, {L"b", L"=c?d"}}},
        {L"url='a&b'&width=5", {{L"url", L"a&b"}, {L"width", L"5"}}},
        {L"a=\"it's\"&b=it's", {{L"a", L"it's"}, {L"b", L"it's"}}},
        {L"a=%22x&y%22&b=''", {{L"a", L"x&y"}, {L"b", L""}}},
        {L"a='never&closed=1", {{L"a", L"never&closed=1"}}},
        {L"a='", {{L"a", L""}}},
        {L"url=a%26b", {{L"url", L"a"}}},
        {L"url=a%2526b", {{L"url", L"a&b"}}},
        {L"%2541=%252541", {{L"a", L"%41"}}},
        {L"a=1+1%&b=%zz%4", {{L"a", L"1+1%"}, {L"b", L"%zz%4"}}},
        {L"a=x%2500y&b=x%00y&c=1", {{L"a", L"x"}, {L"b", L"x"}}},
        {L"a=\u65E5\u672C%20x", {{L"a", L"\u65E5\u672C x"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithQuery(c.query).params, c.params) << c.query;
}

TEST(VkaCommand, ALocationIsRememberedButEarnsNoTrust)
{
    const VkaCommand command = ParseVkaCommandURL(L"vkacmd://openprogram?trusted=yes", L"file:///C:/page.htm");
    EXPECT_EQ(command.sourceUrl, L"file:///C:/page.htm");
    EXPECT_FALSE(command.trusted);
}

TEST(VkaCommand, ValuesAreReadAsNumbersAndAnswers)
{
    const VkaCommand command = WithQuery(L"a= -12px&b=px&c=99999999999999999999&d=YES&e=False&f=1");
    EXPECT_EQ(command.Number(L"a"), -12);
    EXPECT_EQ(command.Number(L"b"), 0);
    EXPECT_EQ(command.Number(L"c"), INT_MAX);
    EXPECT_EQ(command.Number(L"missing"), std::nullopt);
    EXPECT_EQ(command.YesOrNo(L"d"), true);
    EXPECT_EQ(command.YesOrNo(L"e"), false);
    EXPECT_EQ(command.YesOrNo(L"f"), std::nullopt);
}
} // namespace
