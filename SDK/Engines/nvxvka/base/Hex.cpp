#include "nvxvka/base/Hex.h"

#include <algorithm>
#include <utility>

int HexDigitValue(char digit) noexcept
{
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return digit >= '0' && digit <= '9' ? digit - '0' : 0;
}

std::vector<unsigned char> HexDecode(std::string_view text)
{
    std::vector<unsigned char> bytes(HexDecodedLength(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i / 2] |= HexDigitValue(text[i]) << (i % 2 == 0 ? 4 : 0);
    return bytes;
}

bool HexDecode(const char* text, size_t length, unsigned char* buffer, size_t* size)
{
    const size_t room = std::exchange(*size, HexDecodedLength(length));
    if (!buffer)
        return true;
    if (room < *size)
        return false;
    std::fill_n(buffer, room, 0);
    std::ranges::copy(HexDecode({text, length}), buffer);
    return true;
}
