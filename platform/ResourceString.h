#pragma once

#include "CString.h"

#include <windows.h>

// A string of a module's string table, of any length. Empty when the module is null or lacks the string.
inline CString LoadResourceString(HMODULE module, UINT id)
{
    // Without room for a copy, LoadString points at the resource itself.
    const wchar_t* text = nullptr;
    const int length = module ? LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0) : 0;
    return length > 0 ? CString(text, length) : CString();
}
