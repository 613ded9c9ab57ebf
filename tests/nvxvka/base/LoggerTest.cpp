#include "nvxvka/base/Logger.h"

#include "nvxvka/base/Guarded.h"
#include "platform/Handle.h"
#include "tests/support/EngineLog.h"
#include "tests/support/Printers.h"
#include "tests/support/Program.h"

#include <regex>
#include <thread>

using NVXVKA::CVKALogger;

namespace
{
size_t Occurrences(const std::string& text, const std::string& pattern)
{
    const std::regex expression(pattern);
    return std::distance(std::sregex_iterator(text.begin(), text.end(), expression), {});
}

std::wstring ProbeLog(int number) { return test::Path(L"Temp\\my.host_VKALog" + std::to_wstring(number) + L".txt"); }

void RunProbe(const std::string& settings = {})
{
    const std::wstring program = test::Path(L"my.host.exe");
    CopyFileW(test::BuiltFile(L"log_probe.exe").c_str(), program.c_str(), TRUE);
    if (!settings.empty())
        test::WriteBytes(test::Path(L"vkalog.configure"), "[logging setting]\r\n" + settings);
    ASSERT_EQ(test::Program(program).Wait(), 0u);
}

void PlantLog(int number, DWORD time)
{
    test::WriteBytes(ProbeLog(number), "old");
    const UniqueHandle file(
        CreateFileW(ProbeLog(number).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    const FILETIME written{0, 30'000'000 + time};
    ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &written));
}

// For each of the four files: 'o' when it is as it was planted, 'N' when it was begun afresh, '-' when it is missing.
std::string LogFiles()
{
    std::string states;
    for (int number = 0; number < 4; ++number)
    {
        const std::string text = test::ReadBytes(ProbeLog(number));
        states += !test::Exists(ProbeLog(number)) ? '-' : text == "old" ? 'o' : text.starts_with("old") ? '?' : 'N';
    }
    return states;
}

void HostHandler(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}
} // namespace

TEST(Logger, TakesTheFirstFreeFileAndThenTheOldest)
{
    PlantLog(0, 5);
    PlantLog(2, 5);
    RunProbe();
    EXPECT_EQ(LogFiles(), "oNo-");

    PlantLog(1, 4);
    PlantLog(2, 3);
    PlantLog(3, 3);
    RunProbe();
    EXPECT_EQ(LogFiles(), "ooNo");
}

TEST(Logger, IsSwitchedOffOnlyByOne)
{
    for (int number = 0; number < 4; ++number)
        PlantLog(number, 1);

    test::SetDword(HKEY_LOCAL_MACHINE, L"Software\\Nuvix\\VKA", L"DisableLog", 1);
    RunProbe();
    EXPECT_EQ(LogFiles(), "oooo");

    test::SetDword(HKEY_LOCAL_MACHINE, L"Software\\Nuvix\\VKA", L"DisableLog", 2);
    RunProbe();
    EXPECT_EQ(LogFiles(), "Nooo");
}

TEST(Logger, FollowsItsSettingsAndMasksAtEveryLevel)
{
    const struct
    {
        const char* settings;
        size_t levels;
        size_t timings;
    } cases[] = {
        {"", 1, 2},
        {"LoggingLevel=2", 3, 2},
        {"LoggingLevel=4\r\nPerformanceLog=0", 4, 0},
        {"LoggingLevel=-1", 0, 0},
    };
    for (const auto& c : cases)
    {
        DeleteFileW(ProbeLog(0).c_str());
        RunProbe(c.settings);
        const std::string log = test::ReadBytes(ProbeLog(0));
        EXPECT_EQ(Occurrences(log, R"(   level \d password=\*\*\*\r\n)"), c.levels) << log;
        EXPECT_EQ(Occurrences(log, R"(   Probe (started|elapsed time: \d+\.\d{3} seconds)\r\n)"), c.timings) << log;
        EXPECT_EQ(log.empty(), c.levels == 0) << log;
    }
}

TEST(Logger, WritesAHeaderOnceAndThenStampedLines)
{
    Log(LogLevel::Normal, L"too early");
    CVKALogger::Init();
    CVKALogger::Init();
    SetLastError(ERROR_DISK_FULL);
    Log(LogLevel::Normal, L"100%s \u65E5");
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});

    const std::string stamp = R"([^\r\n]*\d:\d\d:\d\d[^\r\n]*)";
    const std::regex whole(stamp + R"(   \r\n\r\n\*{17} New Log \*{26}\r\n\r\nStart time: )" + stamp +
                           R"(\r\n\r\nModule: [A-Z]:.*\\base_tests\.exe\r\n\r\n)" + stamp + R"(   100%s \?\r\n)");
    EXPECT_TRUE(std::regex_match(test::EngineLog(), whole)) << test::EngineLog();
}

TEST(Logger, CutsALongTimingLineAndTakesNoTagForAFormat)
{
    CVKALogger::Init();
    {
        const NVXVKA::CVKAPerformanceLogger longTag(WStringEx(L'x', 145));
        const NVXVKA::CVKAPerformanceLogger oddTag(L"%s%n");
    }
    CVKALogger::LogElapsed(CVKALogger::Clock::now() - std::chrono::hours(1), L"took %.0f");

    EXPECT_EQ(Occurrences(test::EngineLog(), "   x{145} ela\r\n"), 1u);
    EXPECT_EQ(Occurrences(test::EngineLog(), "   %s%n elapsed time"), 1u);
    EXPECT_EQ(Occurrences(test::EngineLog(), R"(   took 36\d\d\r\n)"), 1u);
}

TEST(Logger, LosesNoLineBetweenThreads)
{
    CVKALogger::Init();
    {
        std::jthread writers[4];
        for (std::jthread& writer : writers)
            writer = std::jthread([] {
                for (int line = 0; line < 10; ++line)
                    Log(LogLevel::Normal, L"line %d", line);
            });
    }
    EXPECT_EQ(Occurrences(test::EngineLog(), R"(   line \d\r\n)"), 40u);
}

TEST(Guarded, AnswersTheFailureAndLogsTheCallersPlace)
{
    CVKALogger::Init();
    EXPECT_EQ(Guarded(-1, [] { return 7; }), 7);
    EXPECT_EQ(Occurrences(test::EngineLog(), "Exception"), 0u);

    const int line = __LINE__ + 1;
    EXPECT_EQ(Guarded(-1, []() -> int { throw L"anything"; }), -1);
    Guarded([] { throw std::bad_alloc(); });
    for (const int place : {line, line + 1})
    {
        const std::string expected =
            "   Exception at line number:" + std::to_string(place) + ", in file: LoggerTest.cpp\r";
        EXPECT_EQ(Occurrences(test::EngineLog(), expected), 1u) << test::EngineLog();
    }
}

TEST(InvalidParameterGuard, TurnsAReportIntoLinesAndAnException)
{
    CVKALogger::Init();
    const WInvalidParameterGuard guard;
    EXPECT_THROW(ReportInvalidParameter(L"size > 0", L"Copy", L"copy.c", 12), wchar_t*);
    EXPECT_EQ(Occurrences(test::EngineLog(), "Invalid parameter detected in function Copy. File: copy.c Line: 12\n\r\n"
                                             ".*   Expression: size > 0\n\r\n"),
              1u);
}

TEST(InvalidParameterGuard, GivesTheHostItsHandlerBackInWhateverOrderGuardsEnd)
{
    _set_invalid_parameter_handler(HostHandler);
    std::optional<WInvalidParameterGuard> first(std::in_place);
    std::optional<WInvalidParameterGuard> second(std::in_place);
    first.reset();
    EXPECT_EQ(_get_invalid_parameter_handler(), &OnInvalidParameter);
    second.reset();
    EXPECT_EQ(_get_invalid_parameter_handler(), &HostHandler);
}
