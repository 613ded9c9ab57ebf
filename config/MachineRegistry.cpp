/*
 * Reads string values below HKEY_LOCAL_MACHINE. Each call opens the key anew, and a key or value
 * that cannot be read gives an empty text, not an error.
 */
#include "config/MachineRegistry.h"

#include "platform/RegistryKey.h"

namespace
{
UniqueKey OpenMachineKey(const CString& path)
{
    // An empty path would stand for the root key itself, so it is never opened.
    return path.IsEmpty() ? UniqueKey() : OpenKey(HKEY_LOCAL_MACHINE, path);
}

CString ReadString(const UniqueKey& key, const wchar_t* name)
{
    return QueryString(key.Get(), name, MAX_PATH * sizeof(wchar_t)).value_or(RegistryString()).text;
}

bool IsTerminated(const UniqueKey& key, const wchar_t* name)
{
    wchar_t data[MAX_PATH];
    DWORD size = sizeof data;
    // The size is in bytes: ab with its terminator takes 6, and index 2 must be null. Zero is
    // ruled out before the index is formed, as it would wrap. A value too long for the buffer
    // fails the query and counts as not terminated.
    return RegQueryValueExW(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS &&
           size != 0 && size % sizeof(wchar_t) == 0 && data[size / sizeof(wchar_t) - 1] == L'\0';
}
} // namespace

CString ReadMachineString(const CString& keyPath, const wchar_t* name)
{
    return ReadString(OpenMachineKey(keyPath), name);
}

CString ReadTerminatedMachineString(const CString& keyPath, const wchar_t* name)
{
    const UniqueKey key = OpenMachineKey(keyPath);
    return key && IsTerminated(key, name) ? ReadString(key, name) : CString();
}
