#include "nvxvka/base/Logger.h"

#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/base/CriticalSection.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/MaskSecrets.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/base/System.h"

#include <atomic>
#include <ctime>

namespace NVXVKA
{
namespace
{
constexpr int kLogFiles = 4;
constexpr int kLongestTimingLine = 149;

// Nothing here has a destructor, so a thread may log until the library is gone.
StaticLock g_initLock;
bool g_initialised = false;
std::atomic<bool> g_enabled = false;
std::atomic<bool> g_performanceLog = true;
std::atomic<int> g_loggingLevel = 0;
wchar_t g_path[MAX_PATH];

// The file is opened without sharing, so this process's threads take turns rather than lose lines.
StaticLock g_fileLock;

bool IsSwitchedOff() { return RegReadDWord(HKEY_LOCAL_MACHINE, L"Software\\Nuvix\\VKA", L"DisableLog") == 1U; }

WStringEx ProgramName()
{
    const WStringEx name = FileNameOf(GetModulePath());
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

// The first of the numbered files that is missing, or else the oldest.
WStringEx ChooseFile(const WStringEx& prefix)
{
    WStringEx oldest;
    FILETIME oldestTime{};
    for (int number = 0; number < kLogFiles; ++number)
    {
        WStringEx path = FormatText(L"%s%d.txt", prefix, number);
        const UniqueHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file)
            return path;

        FILETIME written{};
        GetFileTime(file.Get(), nullptr, nullptr, &written);
        if (oldest.IsEmpty() || CompareFileTime(&written, &oldestTime) < 0)
        {
            oldest = path;
            oldestTime = written;
        }
    }
    return oldest;
}

bool StartFile()
{
    const WStringEx folder = FindTempFolder();
    if (folder.IsEmpty() || !CopyIfFits(ChooseFile(folder + ProgramName() + L"_VKALog"), g_path, std::size(g_path)))
        return false;
    DeleteFileW(g_path);
    return true;
}
} // namespace

bool CVKALogger::Init() noexcept
{
    const std::lock_guard lock(g_initLock);
    if (std::exchange(g_initialised, true))
        return true;

    try
    {
        if (IsSwitchedOff() || !StartFile())
            return true;
        ReadSettings();
        g_enabled = true;
        Log(FormatText(L"\r\n\r\n***************** New Log **************************\r\n\r\n"
                       L"Start time: %s\r\n\r\n"
                       L"Module: %s\r\n",
                       GetTimeStamp(), GetModulePath()));
    }
    catch (...)
    {
        // The engine runs just as well without its log.
    }
    return true;
}

bool CVKALogger::ReadSettings()
{
    constexpr wchar_t kSection[] = L"logging setting";
    const WStringEx path = FolderOf(GetModulePath()) + L"vkalog.configure";
    g_performanceLog = GetPrivateProfileIntW(kSection, L"PerformanceLog", 1, path) != 0;
    g_loggingLevel = static_cast<int>(GetPrivateProfileIntW(kSection, L"LoggingLevel", 0, path));
    return true;
}

void CVKALogger::Log(const CString& text, LogLevel level) noexcept
{
    try
    {
        WriteLine(text, level);
    }
    catch (...)
    {
        // There is nowhere left to report it.
    }
}

void CVKALogger::WriteLine(std::wstring_view text, LogLevel level)
{
    if (!IsLogging(level))
        return;

    // A caller may log a failure before it has asked what the failure was.
    const ScopeExit keepError([error = GetLastError()] { SetLastError(error); });
    const std::string line = Encode(GetTimeStamp() + L"   " + MaskSecrets(text) + L"\r\n", CP_THREAD_ACP);

    // Opened for each line, so that the log is complete when the host crashes.
    const std::lock_guard lock(g_fileLock);
    AppendToFile(g_path, line);
}

void CVKALogger::LogElapsed(Clock::time_point start, const CString& format) noexcept
{
    try
    {
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        WriteLine(FormatText(format, elapsed.count()).Left(kLongestTimingLine), LogLevel::Normal);
    }
    catch (...)
    {
        // This runs in destructors.
    }
}

bool CVKALogger::IsLogging(LogLevel level) noexcept { return g_enabled && static_cast<int>(level) <= g_loggingLevel; }

bool CVKALogger::IsPerformanceLogEnabled() noexcept { return g_performanceLog; }

int CVKALogger::GetLoggingLevel() noexcept { return g_loggingLevel; }

WStringEx CVKALogger::GetTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    wchar_t stamp[128];
    if (localtime_s(&local, &now) != 0 || std::wcsftime(stamp, std::size(stamp), L"%c", &local) == 0)
        return {};
    return stamp;
}

CVKAPerformanceLogger::CVKAPerformanceLogger(const wchar_t* tag) : m_tag(tag)
{
    if (CVKALogger::IsPerformanceLogEnabled())
        Log(LogLevel::Normal, L"%s started", m_tag);
}

CVKAPerformanceLogger::~CVKAPerformanceLogger()
{
    if (!CVKALogger::IsPerformanceLogEnabled())
        return;
    Guarded([&] {
        m_tag.Replace(L"%", L"%%");
        CVKALogger::LogElapsed(m_start, m_tag + L" elapsed time: %.3f seconds");
    });
}
} // namespace NVXVKA
