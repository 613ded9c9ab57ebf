#pragma once

#include <optional>
#include <string>

// The absolute form of a path, with backslashes only and no "." or ".." steps; empty when there is none. The path need
// not exist.
std::wstring FullPathName(const wchar_t* path);

// All the bytes of a file. Others may go on reading, writing or replacing it meanwhile. When there is no result,
// GetLastError tells why.
std::optional<std::string> ReadFileContents(const wchar_t* path);
