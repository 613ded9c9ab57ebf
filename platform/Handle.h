// Owners for what Windows hands out, so that no function needs a clean-up tail.
#pragma once

#include <windows.h>

#include <memory>
#include <utility>

// Owns one handle and closes it with Close. Null and INVALID_HANDLE_VALUE both mean "none".
template <typename Handle, auto Close>
class Unique
{
public:
    Unique() noexcept = default;
    explicit Unique(Handle handle) noexcept : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Unique(Unique&& other) noexcept : m_handle(other.Detach()) {}
    Unique& operator=(Unique&& other) noexcept
    {
        Unique(std::move(other)).Swap(*this);
        return *this;
    }
    ~Unique()
    {
        if (m_handle)
            Close(m_handle);
    }

    explicit operator bool() const noexcept { return m_handle != nullptr; }
    Handle Get() const noexcept { return m_handle; }
    Handle Detach() noexcept { return std::exchange(m_handle, nullptr); }
    void Reset(Handle handle = nullptr) noexcept { Unique(handle).Swap(*this); }

    // For a function's out-parameter. What was held is closed first.
    Handle* Put() noexcept
    {
        Reset();
        return &m_handle;
    }

private:
    void Swap(Unique& other) noexcept { std::swap(m_handle, other.m_handle); }

    Handle m_handle = nullptr;
};

using UniqueHandle = Unique<HANDLE, CloseHandle>;
using UniqueFind = Unique<HANDLE, FindClose>;
using UniqueKey = Unique<HKEY, RegCloseKey>;
using UniqueModule = Unique<HMODULE, FreeLibrary>;
using UniqueLocal = Unique<HLOCAL, LocalFree>;

// Runs a function when the scope is left, for the few things that are undone rather than closed.
template <typename Function>
class [[nodiscard]] ScopeExit
{
public:
    explicit ScopeExit(Function function) : m_function(std::move(function)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { m_function(); }

private:
    Function m_function;
};

// A module's export as the function pointer that it is; null when the module or the export is missing.
template <typename FunctionPointer>
FunctionPointer FindExport(HMODULE module, const char* name) noexcept
{
    return module ? reinterpret_cast<FunctionPointer>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
