#include "nvxvka/tokens/TokenNameTable.h"

#include "tests/support/Printers.h"

#include <latch>
#include <thread>
#include <vector>

namespace
{
TokenId Lookup(std::wstring_view name) { return WTokenNameTable::Instance().LookupId(name); }
} // namespace

TEST(TokenNameTable, ANameKeepsItsFirstId)
{
    WTokenNameTable& table = WTokenNameTable::Instance();
    EXPECT_TRUE(table.Register(TokenId{100}, L"Mine"));
    EXPECT_FALSE(table.Register(TokenId{101}, L"MINE"));
    EXPECT_FALSE(table.Register(TokenId{102}, L"langcode"));

    EXPECT_EQ(Lookup(L"mine"), TokenId{100});
    EXPECT_EQ(Lookup(L"LangCode"), TokenId{17});
    EXPECT_EQ(Lookup(L"Nothing"), TokenId::None);
}

TEST(TokenNameTable, RegisteredNamesLastUntilTheLastEngineGoes)
{
    WTokenNameTable::CreateInstance();
    WTokenNameTable::CreateInstance();
    WTokenNameTable& table = WTokenNameTable::Instance();
    table.Register(TokenId{100}, L"Mine");

    WTokenNameTable::DestroyInstance();
    EXPECT_EQ(table.LookupId(L"Mine"), TokenId{100});

    WTokenNameTable::DestroyInstance();
    EXPECT_EQ(table.LookupId(L"Mine"), TokenId::None);
    EXPECT_EQ(table.LookupId(L"SVRCKS"), TokenId{13});
}

TEST(TokenNameTable, WorkersLookNamesUpWhileOthersRegisterAndEnginesComeAndGo)
{
    constexpr unsigned kWorkers = 4;
    constexpr unsigned kNamesEach = 5000;
    const auto nameOf = [](unsigned id) { return L"token" + std::to_wstring(id); };

    WTokenNameTable::CreateInstance();
    std::latch start(kWorkers);
    const auto work = [&](unsigned first) {
        start.arrive_and_wait();
        for (unsigned id = first; id <= kWorkers * kNamesEach; id += kWorkers)
        {
            WTokenNameTable::CreateInstance();
            ASSERT_TRUE(WTokenNameTable::Instance().Register(TokenId{id}, nameOf(id)));
            WTokenNameTable::DestroyInstance();
            ASSERT_EQ(Lookup(nameOf(id)), TokenId{id});
        }
    };
    std::vector<std::jthread> workers;
    for (unsigned first = 1; first <= kWorkers; ++first)
        workers.emplace_back(work, first);
    workers.clear();

    for (unsigned id = 1; id <= kWorkers * kNamesEach; ++id)
        ASSERT_EQ(Lookup(nameOf(id)), TokenId{id});
}
