// The engine's text log, one file for each process in the temporary folder, and its scope timer.
#pragma once

#include "nvxvka/base/WStringEx.h"

#include <chrono>

// A line is written when its level is at most "LoggingLevel", which is 0 unless support asks for more.
enum class LogLevel
{
    Normal = 0,  // errors, exceptions, start-up records and timings
    Trace = 1,   // dialogs and page commands
    Detail = 2,  // more of the same
    Verbose = 4, // message merging and the web services
};

namespace NVXVKA
{
// Any thread may log. Nothing here throws or reports a failure: a line that cannot be written is lost. Every line
// passes through MaskSecrets.
class CVKALogger
{
public:
    using Clock = std::chrono::steady_clock;

    // Chooses the file, reads the settings and writes the header, once in a process. Always true.
    static bool Init() noexcept;

    // Appends the text as one stamped line. Before Init nothing is written.
    static void Log(const CString& text, LogLevel level = LogLevel::Normal) noexcept;

    // Logs the seconds since the start through a format that takes one double, cut to 149 characters.
    static void LogElapsed(Clock::time_point start, const CString& format) noexcept;

    // Whether a line of this level would be written; ask before building an expensive text.
    static bool IsLogging(LogLevel level) noexcept;
    static bool IsPerformanceLogEnabled() noexcept;
    static int GetLoggingLevel() noexcept;

    // The local time as "%c" gives it; empty when that fails.
    static WStringEx GetTimeStamp();

private:
    static bool ReadSettings();
    static void WriteLine(std::wstring_view text, LogLevel level);
};

// Logs that the tagged operation has started and, at the end of the scope, how long it took.
class CVKAPerformanceLogger
{
public:
    explicit CVKAPerformanceLogger(const wchar_t* tag);
    CVKAPerformanceLogger(const CVKAPerformanceLogger&) = delete;
    CVKAPerformanceLogger& operator=(const CVKAPerformanceLogger&) = delete;
    ~CVKAPerformanceLogger();

private:
    WStringEx m_tag;
    CVKALogger::Clock::time_point m_start = CVKALogger::Clock::now();
};
} // namespace NVXVKA

// Log(LogLevel::Verbose, L"%s has %d messages", name, count). Nothing is formatted when the level is off. A text that
// comes without arguments is not a format, and is written as it stands.
template <typename... Args>
void Log(LogLevel level, const wchar_t* format, const Args&... args) noexcept
{
    if (!NVXVKA::CVKALogger::IsLogging(level))
        return;
    try
    {
        if constexpr (sizeof...(args) == 0)
            NVXVKA::CVKALogger::Log(format, level);
        else
            NVXVKA::CVKALogger::Log(FormatText(format, args...), level);
    }
    catch (...)
    {
        // Without the memory for its text, the line is lost.
    }
}
