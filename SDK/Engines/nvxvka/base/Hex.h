#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

constexpr size_t HexDecodedLength(size_t digits) noexcept { return digits / 2 + digits % 2; }

// A character that is no hexadecimal digit counts as 0.
int HexDigitValue(char digit) noexcept;

// Two digits make a byte; a last digit on its own is the high half of one.
std::vector<unsigned char> HexDecode(std::string_view text);

// The same into a buffer, whose rest is zeroed. The size becomes the decoded length; false when that is more than
// the buffer holds. A null buffer only measures.
bool HexDecode(const char* text, size_t length, unsigned char* buffer, size_t* size);
