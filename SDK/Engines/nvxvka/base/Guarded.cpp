#include "nvxvka/base/Guarded.h"

#include "nvxvka/base/CriticalSection.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"

namespace
{
// Guards on different threads need not end in order. Counting them makes sure that the host gets its own handler
// back, and is never left with one in a library that it may unload.
NVXVKA::StaticLock g_guardLock;
int g_guards = 0;
_invalid_parameter_handler g_hostHandler = nullptr;
} // namespace

void LogException(const char* file, int line) noexcept
{
    try
    {
        Log(LogLevel::Normal, L"Exception at line number:%d, in file: %s", line, FileNameOf(FromUtf8(file)));
    }
    catch (...)
    {
        // The exception being logged may well be a lack of memory.
    }
}

void OnInvalidParameter(const wchar_t* expression, const wchar_t* function, const wchar_t* file, unsigned line,
                        uintptr_t)
{
    Log(LogLevel::Normal, L"Invalid parameter detected in function %s. File: %s Line: %d\n", function, file, line);
    Log(LogLevel::Normal, L"Expression: %s\n", expression);
    throw const_cast<wchar_t*>(L"Exception happened");
}

WInvalidParameterGuard::WInvalidParameterGuard() noexcept
{
    const std::lock_guard lock(g_guardLock);
    if (g_guards++ == 0)
        g_hostHandler = _set_invalid_parameter_handler(OnInvalidParameter);
}

WInvalidParameterGuard::~WInvalidParameterGuard()
{
    const std::lock_guard lock(g_guardLock);
    if (--g_guards == 0)
        _set_invalid_parameter_handler(g_hostHandler);
}
