/*
 * Opens, lists and reads registry keys, and reports failure as an empty result instead of an error
 * code. Both listings share one loop, since RegEnumKeyExW and RegEnumValueW agree in their first
 * four parameters and accept null for the other four.
 */
#include "platform/RegistryKey.h"

namespace
{
// The registry's own limits, with the terminator.
constexpr DWORD kKeyNameRoom = 256;
constexpr DWORD kValueNameRoom = 16384;

template <typename Enumerate>
std::vector<std::wstring> Names(HKEY key, DWORD room, Enumerate enumerate)
{
    std::vector<std::wstring> names;
    std::vector<wchar_t> name(room);
    // Each call replaces length with that of the name found, so it is set back to the full room
    // before the next one.
    for (DWORD index = 0, length = room; key; ++index, length = room)
    {
        // The end of the list and a real error both stop the loop; the names found so far are
        // kept.
        if (enumerate(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name.data(), length);
    }
    return names;
}
} // namespace

UniqueKey OpenKey(HKEY root, const wchar_t* path, REGSAM access) noexcept
{
    HKEY key = nullptr;
    return UniqueKey(RegOpenKeyExW(root, path, 0, access, &key) == ERROR_SUCCESS ? key : nullptr);
}

UniqueKey CreateKey(HKEY root, const wchar_t* path, REGSAM access) noexcept
{
    HKEY key = nullptr;
    const LSTATUS status =
        RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    return UniqueKey(status == ERROR_SUCCESS ? key : nullptr);
}

std::vector<std::wstring> SubKeyNames(HKEY key) { return Names(key, kKeyNameRoom, RegEnumKeyExW); }

std::vector<std::wstring> ValueNames(HKEY key) { return Names(key, kValueNameRoom, RegEnumValueW); }

std::optional<RegistryString> QueryString(HKEY key, const wchar_t* name, DWORD maxBytes)
{
    if (!key)
        return std::nullopt;

    // The room beyond maxBytes is never written, and terminates a value that was stored without a terminator.
    std::vector<wchar_t> data(maxBytes / sizeof(wchar_t) + 2);
    DWORD type = REG_NONE;
    // Deliberately less than the buffer holds, so that longer data fails. For maxBytes 5 the
    // buffer has 5 / 2 + 2 = 4 characters, or 8 bytes, and the last 3 bytes stay zero.
    DWORD size = maxBytes;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    return RegistryString{data.data(), type == REG_EXPAND_SZ};
}
