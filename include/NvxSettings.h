// The user's INI files, and the paths of add-ons and of the optional 3D application.
//
// Any thread may call these functions, and a CString result is the caller's. While GetUserProfileConfigDir has no
// answer, the files have no path: reading gives the defaults, and writing fails.
#pragma once

#include "CString.h"

// The paths of "nuvixapp.ini" and "nuvixprn.ini" in GetUserProfileConfigDir. The files need not exist.
NVX_API CString INIGetCommonIniFile();
NVX_API CString INIGetNuvixPrnIniFile();

// Creates the user's configuration and content folders ahead of their first use. Always answers 1.
NVX_API int INIInitCommonIniFile();

// The shared workspace folder, just as the INI file has it; empty by default.
NVX_API CString INIGetNetworkWorkspaceDir();

// Whether the scanner dialog closes after a scan: 1, which is the default, or 0.
NVX_API int INIGetScanCloseDlgFlag();

// Stores that flag; non-zero on success.
NVX_API int INIWriteScanCloseDlgFlag(int flag);

// Copies a custom unit's text into the caller's buffer of *size characters, cut and terminated, and answers how many
// characters that was. Without room for the terminator nothing is written. *size is not changed.
NVX_API int INIGetCustomUnit(int index, wchar_t* buffer, int* size);

// Stores a custom unit's text, or removes it when the text is null; non-zero on success.
NVX_API int INISetCustomUnit(int index, const wchar_t* value);

// How many custom units there may be; 32 by default.
NVX_API int INIGetMaxNoOfCustomUnit();

// Creates an INI file that Windows will keep in UTF-16. Answers 1 when it did, or when there is a file already, which
// is left alone; else 0.
NVX_API int UTLCreateUnicodeIniFile(const wchar_t* path);

// Puts a shortcut to the installed samples into GetUserDocumentsNuvixDir, unless one is there under any name.
NVX_API void INIEnsureUserDocFilesExist();

// Resolves a path that starts with "[AddonsDir]", "[KTAppAddonsDir]" or "[PixoriaAddonsDir]" against INIGetAddonsDir;
// the result is empty while that is. Any other path is answered as it is.
NVX_API CString INIGetApplicationPath(CString path);

// The 3D application's executable, the name of its window, and its PDF converter; empty when not installed. Each is
// looked up once, as soon as the product's registry key is known.
NVX_API CString INIGet3DAppPath();
NVX_API CString INIGet3DAppWindowName();
NVX_API CString INIGet3DAppXvl2PdfConverter();
