#pragma once

#include "platform/Handle.h"

#include <optional>
#include <string>
#include <vector>

// The key, or none when it cannot be opened.
UniqueKey OpenKey(HKEY root, const wchar_t* path, REGSAM access = KEY_READ) noexcept;

// The key, created with its parents when it is missing, or none when that fails.
UniqueKey CreateKey(HKEY root, const wchar_t* path, REGSAM access = KEY_READ | KEY_WRITE) noexcept;

// The names as they are now, so that the caller may delete while it walks them. A null key has none.
std::vector<std::wstring> SubKeyNames(HKEY key);
std::vector<std::wstring> ValueNames(HKEY key);

struct RegistryString
{
    std::wstring text;
    bool expandable = false; // REG_EXPAND_SZ; the text is still as it was stored
};

// A REG_SZ or REG_EXPAND_SZ value up to its first terminator, whether or not one was stored. There is no result for
// a null key, a missing value, another type, or data of more than maxBytes.
std::optional<RegistryString> QueryString(HKEY key, const wchar_t* name, DWORD maxBytes);
