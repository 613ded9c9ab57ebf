#pragma once

#include "nvxvka/base/Registry.h"

// The browser's switches for support staff are values of the machine that begin with "Enabled".
inline bool IsBrowserSwitchOn(const CString& key, const CString& name)
{
    const WStringEx value = RegReadValue(HKEY_LOCAL_MACHINE, key, name);
    return std::wstring_view(value).starts_with(L"Enabled");
}
