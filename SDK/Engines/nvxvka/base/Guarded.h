// What stands between the engine's exceptions and whoever called it.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

// Logs "Exception at line number:..., in file: ..." for the place of the call.
void LogException(const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept;

// The body's result. When it throws, whatever it throws, the exception line is logged and the result is the failure:
//     return Guarded(false, [&] { return m_core->IsOnline(); });
template <std::invocable Body>
std::invoke_result_t<Body> Guarded(std::invoke_result_t<Body> failure, Body&& body, const char* file = __builtin_FILE(),
                                   int line = __builtin_LINE()) noexcept
{
    try
    {
        return body();
    }
    catch (...)
    {
        LogException(file, line);
        return failure;
    }
}

// The same for a body whose result, if it has one, is not wanted.
template <std::invocable Body>
void Guarded(Body&& body, const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept
{
    try
    {
        body();
    }
    catch (...)
    {
        LogException(file, line);
    }
}

// Logs the report, then throws a wchar_t* to "Exception happened".
[[noreturn]] void OnInvalidParameter(const wchar_t* expression, const wchar_t* function, const wchar_t* file,
                                     unsigned line, uintptr_t reserved);

// Makes OnInvalidParameter the process's invalid-parameter handler for a scope.
class WInvalidParameterGuard
{
public:
    WInvalidParameterGuard() noexcept;
    WInvalidParameterGuard(const WInvalidParameterGuard&) = delete;
    WInvalidParameterGuard& operator=(const WInvalidParameterGuard&) = delete;
    ~WInvalidParameterGuard();
};
