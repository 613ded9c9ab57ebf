#include "platform/RegistryKey.h"

#include "tests/support/Printers.h"

TEST(RegistryKey, ReadsAStringThatWasStoredWithoutATerminator)
{
    const UniqueKey key = CreateKey(HKEY_CURRENT_USER, L"Software\\Sample");
    RegSetValueExW(key.Get(), L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"abcd"), 8);
    test::SetDword(key.Get(), L"", L"Number", 1);

    EXPECT_EQ(QueryString(key.Get(), L"Text", 16).value().text, L"abcd");
    EXPECT_FALSE(QueryString(key.Get(), L"Text", 4));
    EXPECT_FALSE(QueryString(key.Get(), L"Number", 16));
    EXPECT_EQ(ValueNames(key.Get()).size(), 2u);
}
