#pragma once

#include <optional>
#include <string>

// All the bytes of a file. Others may go on reading, writing or replacing it meanwhile. When there is no result,
// GetLastError tells why.
std::optional<std::string> ReadFileContents(const wchar_t* path);
