/*
 * Reads and writes settings in the user's common INI file through the Windows profile functions.
 * The path is asked for at each access, and while it is unknown reads give their fallback and
 * writes fail. UTLCreateUnicodeIniFile has to run before the first write to a file that is to hold
 * Unicode, as Windows would otherwise create it as ANSI.
 */
#include "config/IniFiles.h"

#include "imports/ArchiveCreator.h"
#include "imports/SystemIOFS.h"
#include "NvxFolders.h"
#include "NvxSettings.h"
#include "platform/Text.h"

using namespace SystemIOFS;

namespace
{
constexpr wchar_t kScannerSection[] = L"Scanner";
constexpr wchar_t kScanCloseKey[] = L"ScanCloseDlgFlag";
constexpr wchar_t kUnitSection[] = L"Custom Unit(s)";
constexpr int kDefaultUnitCount = 32;

// Windows keeps an INI file in UTF-16 only if it finds it so.
constexpr std::wstring_view kEmptyUnicodeIni =
    L"\uFEFF; Please do not remove! This line is required by Winnt4.\r\n\r\n";

// Given no path, the profile functions would turn to a file in the Windows folder. These three never let them.
int ReadNumber(const wchar_t* section, const wchar_t* key, int fallback)
{
    const CString file = INIGetCommonIniFile();
    // The function returns an unsigned number, and the cast restores a negative one: 0xFFFFFFFF
    // becomes -1.
    return file.IsEmpty() ? fallback : static_cast<int>(GetPrivateProfileIntW(section, key, fallback, file));
}

// Size counts the terminator and must be at least 1. The buffer is emptied first, so callers that
// ignore the count still get a terminated text.
int ReadText(const wchar_t* section, const wchar_t* key, wchar_t* buffer, int size)
{
    const CString file = INIGetCommonIniFile();
    *buffer = L'\0';
    return file.IsEmpty() ? 0 : static_cast<int>(GetPrivateProfileStringW(section, key, L"", buffer, size, file));
}

int WriteText(const wchar_t* section, const wchar_t* key, const wchar_t* text)
{
    const CString file = INIGetCommonIniFile();
    return file.IsEmpty() ? FALSE : WritePrivateProfileStringW(section, key, text, file);
}

// Index 3 gives CustomUnit3. Reading and writing share this, so their keys agree.
CString UnitKey(int index) { return FormatText(L"CustomUnit%d", index); }
} // namespace

CString INIGetCommonIniFile() { return Path::Within(GetUserProfileConfigDir(), kCommonIniFile); }

CString INIGetNuvixPrnIniFile() { return Path::Within(GetUserProfileConfigDir(), kPrintIniFile); }

int INIInitCommonIniFile()
{
    // Both getters are called only for their effect, and the answer is TRUE whatever they return.
    GetUserProfileConfigDir();
    GetUserDocumentsNuvixSuiteDir();
    return TRUE;
}

CString INIGetNetworkWorkspaceDir()
{
    wchar_t folder[MAX_PATH];
    ReadText(L"Config", L"NetworkWorkspaceDir", folder, MAX_PATH);
    return folder;
}

// A missing flag counts as set, and any other number than 0 is answered as 1.
int INIGetScanCloseDlgFlag() { return ReadNumber(kScannerSection, kScanCloseKey, TRUE) != 0; }

int INIWriteScanCloseDlgFlag(int flag) { return WriteText(kScannerSection, kScanCloseKey, FormatText(L"%d", flag)); }

int INIGetCustomUnit(int index, wchar_t* buffer, int* size)
{
    // Without a usable buffer the answer is 0 and nothing is written.
    return buffer && size && *size >= 1 ? ReadText(kUnitSection, UnitKey(index), buffer, *size) : 0;
}

// A null value removes the key, as the profile function does for a null text.
int INISetCustomUnit(int index, const wchar_t* value) { return WriteText(kUnitSection, UnitKey(index), value); }

int INIGetMaxNoOfCustomUnit() { return ReadNumber(kUnitSection, L"MaxNoOfCustomUnits", kDefaultUnitCount); }

int UTLCreateUnicodeIniFile(const wchar_t* path)
{
    // An existing file is left alone, whatever its encoding.
    if (File::Exists(path))
        return TRUE;

    NvxUtils::ArchiveCreator archive(path);
    // The view's size leaves out the terminator, so the file ends with the line break and holds no
    // stray null character.
    archive.Write(kEmptyUnicodeIni.data(), kEmptyUnicodeIni.size() * sizeof(wchar_t));
    return archive.IsArchiveValid();
}
