#pragma once

#include "tests/support/Sandbox.h"

#include <filesystem>

namespace test
{
// What this process has logged since CVKALogger::Init.
inline std::string EngineLog()
{
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    return ReadBytes(Path(L"Temp\\" + std::filesystem::path(program).stem().wstring() + L"_VKALog0.txt"));
}
} // namespace test
