#include "nvxvka/base/Registry.h"

#include "nvxvka/base/DisableAutoDial.h"
#include "tests/support/Printers.h"

namespace
{
const HKEY kUser = HKEY_CURRENT_USER;
const HKEY kMachine = HKEY_LOCAL_MACHINE;
constexpr wchar_t kKey[] = L"Software\\Sample";

void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    ASSERT_EQ(RegSetKeyValueW(kUser, kKey, name, type, data, size), ERROR_SUCCESS);
}
} // namespace

TEST(Registry, ReadsStringsTrimmedExpandedAndBounded)
{
    constexpr wchar_t kReference[] = L" %TEMP%\\x";
    SetRaw(L"expand", REG_EXPAND_SZ, kReference, sizeof kReference);
    test::SetString(kUser, kKey, L"plain", L" \t%TEMP%\n");
    test::SetString(kUser, kKey, L"longest", std::wstring(2047, L'a'));
    test::SetString(kUser, kKey, L"too long", std::wstring(2048, L'a'));
    test::SetDword(kUser, kKey, L"number", 65);

    EXPECT_EQ(RegReadValue(kUser, kKey, L"expand"), test::Path(L"Temp\\x"));
    EXPECT_EQ(RegReadValue(kUser, kKey, L"plain"), L"%TEMP%");
    EXPECT_EQ(RegReadValue(kUser, kKey, L"longest").GetLength(), 2047);

    wchar_t buffer[7] = L"kept";
    for (const wchar_t* name : {L"too long", L"number", L"missing"})
        EXPECT_FALSE(RegGetStringValue(kUser, kKey, name, buffer, 7)) << name;
    EXPECT_FALSE(RegGetStringValue(kUser, kKey, L"plain", buffer, 6));
    EXPECT_STREQ(buffer, L"kept");
    EXPECT_TRUE(RegGetStringValue(kUser, kKey, L"plain", buffer, 7));
    EXPECT_STREQ(buffer, L"%TEMP%");
}

TEST(Registry, ANumberIsFourBytesOfTheRightType)
{
    SetRaw(L"binary", REG_BINARY, "\1\2\0", 4);
    SetRaw(L"short", REG_BINARY, "\1", 2);
    SetRaw(L"wide", REG_QWORD, "1234567", 8);
    SetRaw(L"text", REG_SZ, L"1", 4);

    DWORD value = 0;
    EXPECT_TRUE(RegGetDWordValue(kUser, kKey, L"binary", value));
    for (const wchar_t* name : {L"short", L"wide", L"text", L"missing"})
        EXPECT_FALSE(RegGetDWordValue(kUser, kKey, name, value)) << name;
    EXPECT_EQ(value, 0x201u);
}

TEST(Registry, ABinaryValueReportsItsSize)
{
    EXPECT_FALSE(RegSetBinaryValue(kUser, kKey, L"bytes", "abc", 0));
    EXPECT_FALSE(test::KeyExists(kUser, kKey));
    EXPECT_TRUE(RegSetBinaryValue(kUser, kKey, L"bytes", "abc", 3));
    EXPECT_TRUE(RegSetDWordValue(kUser, kKey, L"number", 1));

    char buffer[8] = {};
    const auto read = [](const wchar_t* name, void* into, DWORD size) {
        const bool copied = RegReadValueEx(kUser, kKey, name, into, &size);
        return std::pair(copied, static_cast<int>(size));
    };
    EXPECT_EQ(read(L"bytes", nullptr, 8), std::pair(false, 3));
    EXPECT_EQ(read(L"bytes", buffer, 2), std::pair(false, 3));
    EXPECT_EQ(read(L"number", buffer, 8), std::pair(false, 0));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(read(L"bytes", buffer, 8), std::pair(true, 3));
    EXPECT_STREQ(buffer, "abc");
}

TEST(Registry, FallsBackToThe32BitViewOnlyForAMissingKey)
{
    constexpr wchar_t kKey32[] = L"Software\\Wow6432Node\\Sample";
    test::SetString(kMachine, kKey32, L"text", L"32");
    test::SetDword(kMachine, kKey32, L"number", 32);
    RegSetBinaryValue(kMachine, kKey32, L"bytes", " ", 1);

    EXPECT_EQ(RegReadValue(kMachine, kKey, L"text"), L"");
    EXPECT_EQ(RegReadDWord(kMachine, kKey, L"number"), std::nullopt);
    EXPECT_EQ(RegReadValue64(kMachine, kKey, L"text"), L"32");
    EXPECT_EQ(RegReadDWord64(kMachine, kKey, L"number"), 32u);
    EXPECT_EQ(RegReadBinary64(kMachine, kKey, L"bytes"), std::vector<BYTE>{32});
    EXPECT_TRUE(RegKeyExists64(kMachine, kKey));
    EXPECT_FALSE(RegKeyExists64(kMachine, L"Software\\Missing"));

    test::SetDword(kMachine, kKey, L"number", 64);
    EXPECT_EQ(RegReadDWord64(kMachine, kKey, L"number"), 64u);
    EXPECT_EQ(RegReadValue64(kMachine, kKey, L"text"), L"");
}

TEST(Registry, DeletesValuesWithAndWithoutCreatingTheKey)
{
    EXPECT_FALSE(RegDeleteValueIfExists(kUser, kKey, L"Name"));
    EXPECT_FALSE(test::KeyExists(kUser, kKey));
    EXPECT_FALSE(RegDeleteValueCreate(kUser, kKey, L"Name"));
    EXPECT_TRUE(test::KeyExists(kUser, kKey));

    EXPECT_TRUE(RegSetStringValue(kUser, kKey, L"Name", L"text"));
    EXPECT_TRUE(RegValueExists(kUser, kKey, L"Name"));
    EXPECT_FALSE(RegValueExists(kUser, kKey, L"name"));
    EXPECT_TRUE(RegDeleteValueIfExists(kUser, kKey, L"Name"));
    EXPECT_FALSE(RegValueExists(kUser, kKey, L"Name"));
}

TEST(Registry, ServerDataComesBackAsAQueryString)
{
    constexpr wchar_t kData[] = L"Software\\Sample\\TQR\\ServerData";
    test::SetString(kMachine, kData, L"c", L"3");
    test::SetDword(kMachine, kData, L"d", 4);
    EXPECT_EQ(GetServerDataQueryString(kKey), L"c=3");
    EXPECT_EQ(GetServerDataValue(kKey, L"c"), L"");

    SetServerDataValue(kKey, L"a", L"1");
    SetServerDataValue(kKey, L"b", L"2 &");
    SetServerDataValue(kKey, L"a", nullptr);
    SetServerDataValue(kKey, L"", L"nameless");
    EXPECT_EQ(GetServerDataQueryString(kKey), L"a=1&b=2 &&c=3");
    EXPECT_EQ(GetServerDataValue(kKey, L"a"), L"1");

    SetServerDataValue(kKey, L"b", L"");
    EXPECT_EQ(GetServerDataQueryString(kKey), L"a=1&c=3");
    SetServerDataValue(L"", L"a", L"1");
    EXPECT_FALSE(test::KeyExists(kUser, L"TQR"));
}

TEST(Registry, OnlyOneExcludesAProductFromTheTray)
{
    test::SetDword(kUser, L"Software\\Nuvix\\VKA\\Licenses\\one", L"TrayExclude", 1);
    test::SetDword(kUser, L"Software\\Nuvix\\VKA\\Licenses\\two", L"TrayExclude", 2);
    EXPECT_TRUE(LicenseRegistry::GetTrayExclude(L"one"));
    EXPECT_FALSE(LicenseRegistry::GetTrayExclude(L"two"));
}

TEST(DisableAutoDial, TheUsersSettingSurvivesOverlappingScopes)
{
    constexpr wchar_t kSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    const auto setting = [&] { return test::GetDword(kUser, kSettings, L"EnableAutodial"); };

    std::optional<CDisableAutoDial> first(std::in_place);
    first.reset();
    EXPECT_EQ(setting(), std::nullopt);

    test::SetDword(kUser, kSettings, L"EnableAutodial", 1);
    first.emplace();
    std::optional<CDisableAutoDial> second(std::in_place);
    first.reset();
    EXPECT_EQ(setting(), 0u);
    second.reset();
    EXPECT_EQ(setting(), 1u);
}
