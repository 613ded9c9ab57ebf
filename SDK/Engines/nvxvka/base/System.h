// Facts about the machine, the user and the process.
//
// A function that fills a buffer takes its size in characters and leaves there the length of the text. It copies the
// whole text or nothing, and with a null buffer only measures (CopyOrMeasure).
#pragma once

#include "nvxvka/base/WStringEx.h"

#include <windows.h>

// The all-users and the roaming application-data folder, created when missing; no trailing backslash.
WStringEx GetCommonAppDataFolder();
WStringEx GetAppDataFolder();
bool GetCommonAppDataFolder(wchar_t (&buffer)[MAX_PATH]);
bool GetAppDataFolder(wchar_t* buffer, DWORD* size);

// The documents that all users share, created when missing; empty when there is none.
WStringEx GetPublicDocumentsFolder();

// <all-users application data>\Nuvix\bin\a\b, and \c unless that is empty.
WStringEx GetBinFolderPath(const CString& a, const CString& b, const CString& c = {});
bool GetBinFolderPath(const CString& a, const CString& b, const CString& c, wchar_t* buffer, DWORD* size);

// The user's temporary folder with its trailing backslash; empty, or false, when the system names none of fewer than
// MAX_PATH characters. There is no other folder to fall back on: any other might be one that others can read or own.
WStringEx FindTempFolder();
bool GetTempFolder(wchar_t* buffer, DWORD* size);

// The NetBIOS name; empty, or false, when it cannot be read.
WStringEx GetComputerNameString();
bool GetComputerNameString(wchar_t* buffer, DWORD* size);

// The full path of a loaded module, by default the host's executable; of the module whose image holds the address;
// and of the module that holds the engine. Empty, or false, when there is none.
WStringEx GetModulePath(HMODULE module = nullptr);
WStringEx GetModuleFileNameForAddress(const void* address);
bool GetModuleFileNameForAddress(const void* address, wchar_t* buffer, DWORD size);
WStringEx GetEngineModulePath();

// The "FileVersion" string of the file's first translation; empty, or false, when it has none.
WStringEx GetFileVersionString(const CString& path);
bool GetFileVersionString(const CString& path, wchar_t* buffer, DWORD* size);

// The kernel's own version, which no compatibility shim distorts. On failure the outputs are untouched.
bool GetOSVersion(DWORD& major, DWORD& minor, DWORD& build, DWORD& platformId) noexcept;
bool IsWindowsVersionOrGreater(WORD major, WORD minor, WORD servicePackMajor) noexcept;

// An administrator's process is neither of these until it has been elevated.
bool IsProcessElevated() noexcept;
bool IsUserAdmin() noexcept;

// The engine's own two letters for a language, which are not ISO codes; "EN" for one that it does not know.
const wchar_t* LangIdToLanguageCode(LANGID language) noexcept;

// Opens the file maximised with the shell's "OPEN" verb, and answers whether the shell could.
bool ShellOpen(HWND owner, const CString& file, const CString& folder, const CString& parameters = {}) noexcept;

// The program that opens files with this extension (the dot is optional), as GetCommandExecutable cuts it from the
// registered command; empty, or false, when there is none.
WStringEx GetAssociatedOpenCommand(const CString& extension);
bool GetAssociatedOpenCommand(const CString& extension, wchar_t* buffer, DWORD* size);

// A command's first word: with its quotes when it is quoted, else with the blank that ends it.
WStringEx GetCommandExecutable(const WStringEx& command);

// Shows the wait cursor for a scope.
class WVKAWaitCursor
{
public:
    WVKAWaitCursor() noexcept;
    WVKAWaitCursor(const WVKAWaitCursor&) = delete;
    WVKAWaitCursor& operator=(const WVKAWaitCursor&) = delete;
    ~WVKAWaitCursor();

private:
    HCURSOR m_previous;
};
