#include "nvxvka/tokens/TokenReplacer.h"

#include "tests/support/Printers.h"

#include <map>

namespace
{
struct Values : WTokenValueProvider
{
    Values(std::initializer_list<std::pair<const TokenId, std::wstring>> list) : known(list)
    {
        replacer.SetValueProvider(this);
    }

    bool GetTokenValue(TokenId id, WStringEx& value) override
    {
        if (!known.contains(id))
            return GetNextProviderValue(id, value);
        value = known.at(id);
        return true;
    }

    std::wstring Replace(const wchar_t* text) const { return replacer.ReplaceTokens(text).GetString(); }

    std::map<TokenId, std::wstring> known;
    WTokenReplacer replacer;
};

std::wstring Repeated(const std::wstring& text, int count)
{
    std::wstring result;
    while (count-- > 0)
        result += text;
    return result;
}
} // namespace

TEST(TokenReplacer, ReplacesKnownTokensAndLeavesTheRest)
{
    const Values values{{TokenId::LangCode, L"EN"}, {TokenId::SourceID, L""}};
    const struct
    {
        const wchar_t* text;
        const wchar_t* result;
    } cases[] = {
        {L"<LangCode>/<langcode>/<LANGCODE><LangCode>", L"EN/EN/ENEN"},
        {L"a<SourceID><LangCode>b", L"aENb"},
        {L"<Nothing><>< LangCode>", L"<Nothing><>< LangCode>"},
        {L"<<LangCode>>", L"<EN>"},
        {L"a < b <LangCode>", L"a < b EN"},
        {L"> <LangCode", L"> <LangCode"},
        {L"<License><LangCode>", L"<License>EN"},
        {nullptr, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(values.Replace(c.text), c.result);

    EXPECT_STREQ(WTokenReplacer().ReplaceTokens(L"<LangCode>").GetString(), L"<LangCode>");
}

TEST(TokenReplacer, AsksAlongTheChain)
{
    Values first{{TokenId::LangCode, L"EN"}};
    Values second{{TokenId::LangCode, L"DE"}, {TokenId::License, L"540"}};
    first.SetNextProvider(&second);
    EXPECT_EQ(first.Replace(L"<LangCode> <License> <Version>"), L"EN 540 <Version>");
}

TEST(TokenReplacer, ReplacesTokensInsideValues)
{
    const Values values{{TokenId::Storage, L"<LangPath>+<LangPath><LangCode>"},
                        {TokenId::LangPath, L"lang/<LangCode>"},
                        {TokenId::LangCode, L"EN"},
                        {TokenId::Version, L"<Lang"}};
    EXPECT_EQ(values.Replace(L"<LangCode> <storage><storage>"), L"EN lang/EN+lang/ENENlang/EN+lang/ENEN");
    EXPECT_EQ(values.Replace(L"<Version>Code><Version>"), L"EN<Lang");
}

TEST(TokenReplacer, LeavesATokenThatTurnsUpInItsOwnValue)
{
    const Values values{{TokenId::License, L"<License>"},
                        {TokenId::Version, L"v<VERSION><LangCode>"},
                        {TokenId::UserID, L"u<ProfileID>"},
                        {TokenId::ProfileID, L"p<UserID>"},
                        {TokenId::LangCode, L"EN"}};
    EXPECT_EQ(values.Replace(L"<License><LangCode>"), L"<License>EN");
    EXPECT_EQ(values.Replace(L"<Version><Version>"), L"v<VERSION>ENv<VERSION>EN");
    EXPECT_EQ(values.Replace(L"<UserID> <ProfileID>"), L"up<UserID> pu<ProfileID>");
}

TEST(TokenReplacer, BoundsValuesThatMultiplyEachOther)
{
    const Values values{
        {TokenId::ServerData, Repeated(L"<UserID>", 200)},     {TokenId::UserID, Repeated(L"<ProfileID>", 200)},
        {TokenId::ProfileID, Repeated(L"<companyname>", 200)}, {TokenId::CompanyName, Repeated(L"<usernickname>", 200)},
        {TokenId::UserNickname, Repeated(L"x", 200)},          {TokenId::LangCode, L"EN"}};
    const std::wstring result = values.Replace(L"<SVRCKS>/<LangCode>");
    EXPECT_LT(result.size(), 1'100'000u);
    EXPECT_TRUE(result.starts_with(L"xxx"));
    EXPECT_TRUE(result.ends_with(L"/EN"));
}

TEST(TokenReplacer, FillsACallersBufferInPlaceOrReportsTheLength)
{
    const Values values{{TokenId::License, L"0123456789"}};
    wchar_t buffer[16] = L"<License>";

    int size = 99;
    EXPECT_TRUE(values.replacer.ReplaceTokensInBuffer(buffer, nullptr, size));
    EXPECT_EQ(size, 10);

    for (int room : {-1, 3, 10})
    {
        EXPECT_FALSE(values.replacer.ReplaceTokensInBuffer(buffer, buffer, room));
        EXPECT_EQ(room, 10);
        EXPECT_STREQ(buffer, L"<License>");
    }

    size = 11;
    EXPECT_TRUE(values.replacer.ReplaceTokensInBuffer(buffer, buffer, size));
    EXPECT_EQ(size, 11);
    EXPECT_STREQ(buffer, L"0123456789");
}
