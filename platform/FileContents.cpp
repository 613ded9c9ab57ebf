/*
 * Resolves a path to its absolute form and reads a whole file into memory through Win32 calls.
 */
#include "platform/FileContents.h"

#include "platform/Handle.h"

#include <vector>

std::wstring FullPathName(const wchar_t* path)
{
    // The size asked for includes the terminator, the length returned on success does not: 5 and
    // then 4 for a path of four characters. Hence the strict comparison below.
    std::vector<wchar_t> full(GetFullPathNameW(path, 0, nullptr, nullptr));
    const DWORD length = GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
    return length != 0 && length < full.size() ? std::wstring(full.data(), length) : std::wstring();
}

std::optional<std::string> ReadFileContents(const wchar_t* path)
{
    const UniqueHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size))
        return std::nullopt;
    if (size.QuadPart > MAXLONG)
    {
        // No call has failed here, so the reason is set by hand.
        SetLastError(ERROR_FILE_TOO_LARGE);
        return std::nullopt;
    }

    std::string bytes(size.LowPart, '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data(), size.LowPart, &read, nullptr))
        return std::nullopt;
    // The file may have shrunk since its size was taken.
    bytes.resize(read);
    return bytes;
}
