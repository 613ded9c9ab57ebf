#pragma once

#include "tests/support/Sandbox.h"

#include <filesystem>
#include <string>

namespace test
{
// What this process has logged since CVKALogger::Init. The engine opens its log without sharing for each line, so
// while one of its threads writes, the reader waits for its turn as the engine's threads do.
inline std::string EngineLog()
{
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring path = Path(L"Temp\\" + std::filesystem::path(program).stem().wstring() + L"_VKALog0.txt");

    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
            break;
        Sleep(1);
    }
    if (file == INVALID_HANDLE_VALUE)
        return {};

    std::string text;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    return text;
}
} // namespace test
