#include "nvxvka/tokens/TokenNameTable.h"

#include "nvxvka/base/Logger.h"
#include "nvxvka/base/System.h"
#include "tests/support/Printers.h"
#include "tests/support/Program.h"

#include <condition_variable>
#include <mutex>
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

TEST(TokenNameTable, WorkersLookNamesUpWhileEnginesComeRegisterAndGo)
{
    constexpr int kWorkers = 4;
    constexpr int kRounds = 50'000;

    // No worker starts its rounds before all are there, so that they race from the first.
    std::mutex mutex;
    std::condition_variable arrival;
    int arrived = 0;
    const auto startTogether = [&] {
        std::unique_lock lock(mutex);
        if (++arrived == kWorkers)
            arrival.notify_all();
        arrival.wait(lock, [&] { return arrived == kWorkers; });
    };
    const auto work = [&](TokenId id) {
        const std::wstring name = std::to_wstring(static_cast<int>(id));
        startTogether();
        for (int round = 0; round < kRounds; ++round)
        {
            WTokenNameTable::CreateInstance();
            WTokenNameTable::Instance().Register(id, name);
            ASSERT_EQ(Lookup(name), id);
            WTokenNameTable::DestroyInstance();
            ASSERT_EQ(Lookup(L"LangCode"), TokenId::LangCode);
        }
    };
    std::vector<std::jthread> workers;
    for (unsigned id = 1; id <= kWorkers; ++id)
        workers.emplace_back(work, TokenId{id});
    workers.clear();

    EXPECT_EQ(Lookup(L"1"), TokenId::None);
}

// The logging level comes from a file beside the program, so the test runs itself again from a folder of its own.
TEST(TokenNameTable, LogsADuplicateName)
{
    if (test::Exists(test::BuiltFile(L"vkalog.configure")))
    {
        NVXVKA::CVKALogger::Init();
        WTokenNameTable::Instance().Register(TokenId{100}, L"LangCode");
        return;
    }

    const std::wstring copy = test::Path(L"Host\\Host.exe");
    test::WriteBytes(copy, test::ReadBytes(GetModulePath().GetString()));
    test::WriteBytes(test::Path(L"Host\\vkalog.configure"), "[logging setting]\nLoggingLevel=2\n");
    ASSERT_EQ(test::Program(copy, L"--gtest_filter=*.LogsADuplicateName").Wait(), 0u);

    const std::string log = test::ReadBytes(test::Path(L"Temp\\Host_VKALog0.txt"));
    EXPECT_NE(log.find("Token Name Duplicated: langcode"), std::string::npos) << log;
}
