#include "platform/Utf16.h"

std::optional<std::wstring> DecodeIfUtf16(std::string_view bytes)
{
    const bool littleEndian = bytes.starts_with("\xFF\xFE") || bytes.starts_with(std::string_view("<\0", 2));
    const bool bigEndian = bytes.starts_with("\xFE\xFF") || bytes.starts_with(std::string_view("\0<", 2));
    if (!littleEndian && !bigEndian)
        return std::nullopt;

    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::wstring units(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<wchar_t>(data[2 * i + bigEndian] | data[2 * i + littleEndian] << 8);
    return units;
}
