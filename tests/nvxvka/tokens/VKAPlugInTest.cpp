#include "nvxvka/tokens/VKAPlugIn.h"

#include "nvxvka/tokens/TokenNameTable.h"
#include "nvxvka/tokens/TokenReplacer.h"
#include "tests/support/Printers.h"

#include <thread>

namespace
{
constexpr wchar_t kProductKey[] = L"Software\\Nuvix\\Product";
constexpr wchar_t kFirst[] = L"FirstTokenPlugIn.dll";
constexpr wchar_t kSecond[] = L"SecondTokenPlugIn.dll";

void Install(const wchar_t* valueName, const wchar_t* file)
{
    test::SetString(HKEY_LOCAL_MACHINE, kProductKey + std::wstring(L"\\TokenPlugIns"), valueName, file);
}

struct Product
{
    Product()
    {
        plugIns.Init(kProductKey, test::BuiltFile(L"").c_str(), L"540");
        replacer.SetValueProvider(&plugIns);
    }

    std::wstring Replace(const wchar_t* text) const { return replacer.ReplaceTokens(text).GetString(); }

    CVKAPlugIn plugIns;
    WTokenReplacer replacer;
};
} // namespace

TEST(TokenPlugIn, WithoutPlugInsTokensBecomeEmptyAndTheListIsNotReadAgain)
{
    const Product product;
    EXPECT_EQ(product.Replace(L"[<BRIXCUSTID>]"), L"[]");

    Install(L"DllName", kFirst);
    EXPECT_EQ(product.Replace(L"[<BRIXCUSTID>]"), L"[]");
}

TEST(TokenPlugIn, TheFirstLoadedOwnsANameAndAnswersFirst)
{
    Install(L"DllNameA", kFirst);
    Install(L"dllnameB", kSecond);

    const Product product;
    EXPECT_EQ(product.Replace(L"<BRIXCUSTID>"), L"first:540:25");
    EXPECT_EQ(product.Replace(L"<shared> <First> <Second>"), L"first:540:100 first:540:101 second:540:201");
    EXPECT_EQ(product.Replace(L"<Surplus>[<BRIXPRODUCT>]"), L"<Surplus>[]");
}

TEST(TokenPlugIn, SkipsWhatIsNotAPlugIn)
{
    Install(L"DllName1", L"");
    Install(L"DllName2", L"Missing.dll");
    Install(L"DllName3", L"MuteTokenPlugIn.dll");
    Install(L"DllName4", kSecond);
    Install(L"PlugIn", kFirst);

    const Product product;
    EXPECT_EQ(product.Replace(L"<BRIXCUSTID> <Shared> <First>"), L"second:540:25 second:540:200 <First>");
}

TEST(TokenPlugIn, IsLoadedByTheFirstQuestionAndUnloadedWithItsOwnerButItsNamesStay)
{
    Install(L"DllName", kFirst);
    {
        const Product product;
        EXPECT_EQ(GetModuleHandleW(kFirst), nullptr);
        product.Replace(L"<BRIXCUSTID>");
        EXPECT_NE(GetModuleHandleW(kFirst), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(kFirst), nullptr);
    EXPECT_EQ(WTokenNameTable::Instance().LookupId(L"First"), TokenId{101});
}

TEST(TokenPlugIn, WorkersThatAskAtOnceAllWaitForTheLoading)
{
    Install(L"DllName", kFirst);
    const Product product;
    std::vector<std::jthread> workers;
    for (int i = 0; i < 8; ++i)
        workers.emplace_back(
            [&] { EXPECT_EQ(product.Replace(L"<BRIXCUSTID> <First>"), L"first:540:25 first:540:101"); });
}
