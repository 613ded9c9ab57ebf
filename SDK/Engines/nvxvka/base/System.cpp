#include "nvxvka/base/System.h"

#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"

#include <lmcons.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace
{
constexpr DWORD kFirstVersionWithElevation = 6;

// For the texts that are never empty when they can be had.
bool CopyIfFound(const WStringEx& text, wchar_t* buffer, DWORD* size)
{
    return !text.IsEmpty() && CopyOrMeasure(text, buffer, size);
}

WStringEx ShellFolder(int id)
{
    wchar_t path[MAX_PATH];
    return SHGetFolderPathW(nullptr, id | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK ? path : L"";
}

WStringEx WindowsFolder()
{
    wchar_t path[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? path : L"";
}

WStringEx LogonName()
{
    wchar_t name[UNLEN + 1];
    DWORD size = std::size(name);
    return GetUserNameW(name, &size) ? name : L"";
}

// 0 when the token cannot be read.
DWORD IntegrityLevel() noexcept
{
    struct
    {
        TOKEN_MANDATORY_LABEL label;
        BYTE sid[SECURITY_MAX_SID_SIZE];
    } information;
    DWORD size = 0;
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()) ||
        !GetTokenInformation(token.Get(), TokenIntegrityLevel, &information, sizeof information, &size))
        return 0;
    return *GetSidSubAuthority(information.label.Label.Sid, 0);
}
} // namespace

WStringEx GetCommonAppDataFolder()
{
    const WStringEx folder = ShellFolder(CSIDL_COMMON_APPDATA);
    return folder.IsEmpty() ? JoinPath(WindowsFolder(), L"Common Application Data") : folder;
}

WStringEx GetAppDataFolder()
{
    const WStringEx folder = ShellFolder(CSIDL_APPDATA);
    return folder.IsEmpty() ? JoinPath(WindowsFolder(), L"Application Data", LogonName()) : folder;
}

WStringEx GetPublicDocumentsFolder() { return ShellFolder(CSIDL_COMMON_DOCUMENTS); }

bool GetCommonAppDataFolder(wchar_t (&buffer)[MAX_PATH])
{
    return CopyIfFits(GetCommonAppDataFolder(), buffer, MAX_PATH);
}

bool GetAppDataFolder(wchar_t* buffer, DWORD* size) { return CopyOrMeasure(GetAppDataFolder(), buffer, size); }

WStringEx GetBinFolderPath(const CString& a, const CString& b, const CString& c)
{
    return JoinPath(GetCommonAppDataFolder(), L"Nuvix\\bin", a, b, c);
}

bool GetBinFolderPath(const CString& a, const CString& b, const CString& c, wchar_t* buffer, DWORD* size)
{
    return CopyOrMeasure(GetBinFolderPath(a, b, c), buffer, size);
}

WStringEx FindTempFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, path);
    return length > 0 && length < MAX_PATH ? path : L"";
}

bool GetTempFolder(wchar_t* buffer, DWORD* size)
{
    const WStringEx folder = FindTempFolder();
    return !folder.IsEmpty() && CopyOrMeasure(folder, buffer, size);
}

WStringEx GetComputerNameString()
{
    wchar_t name[MAX_PATH];
    DWORD size = MAX_PATH;
    return GetComputerNameW(name, &size) ? name : L"";
}

bool GetComputerNameString(wchar_t* buffer, DWORD* size) { return CopyIfFound(GetComputerNameString(), buffer, size); }

WStringEx GetModulePath(HMODULE module)
{
    wchar_t path[2 * MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, std::size(path));
    return length > 0 && length < std::size(path) ? path : L"";
}

WStringEx GetModuleFileNameForAddress(const void* address)
{
    constexpr DWORD kFlags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    HMODULE module = nullptr;
    if (!address || !GetModuleHandleExW(kFlags, static_cast<const wchar_t*>(address), &module) || address == module)
        return {};
    return GetModulePath(module);
}

bool GetModuleFileNameForAddress(const void* address, wchar_t* buffer, DWORD size)
{
    const WStringEx path = GetModuleFileNameForAddress(address);
    return !path.IsEmpty() && CopyIfFits(path, buffer, size);
}

WStringEx GetEngineModulePath()
{
    return GetModuleFileNameForAddress(reinterpret_cast<const void*>(&GetEngineModulePath));
}

WStringEx GetFileVersionString(const CString& path)
{
    std::vector<BYTE> resource(GetFileVersionInfoSizeW(path, nullptr));
    if (resource.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(resource.size()), resource.data()))
        return {};

    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    void* value = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &value, &size) || size < sizeof(Translation))
        return {};

    const auto* first = static_cast<const Translation*>(value);
    const CString name = FormatText(L"\\StringFileInfo\\%04x%04x\\FileVersion", first->language, first->codePage);
    if (!VerQueryValueW(resource.data(), name, &value, &size))
        return {};
    return {static_cast<const wchar_t*>(value), static_cast<int>(size)};
}

bool GetFileVersionString(const CString& path, wchar_t* buffer, DWORD* size)
{
    return CopyIfFound(GetFileVersionString(path), buffer, size);
}

bool GetOSVersion(DWORD& major, DWORD& minor, DWORD& build, DWORD& platformId) noexcept
{
    const auto query = FindExport<LONG(WINAPI*)(OSVERSIONINFOEXW*)>(GetModuleHandleW(L"ntdll"), "RtlGetVersion");
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!query || query(&version) != 0)
        return false;

    major = version.dwMajorVersion;
    minor = version.dwMinorVersion;
    build = version.dwBuildNumber;
    platformId = version.dwPlatformId;
    return true;
}

bool IsWindowsVersionOrGreater(WORD major, WORD minor, WORD servicePackMajor) noexcept
{
    OSVERSIONINFOEXW wanted{};
    wanted.dwOSVersionInfoSize = sizeof wanted;
    wanted.dwMajorVersion = major;
    wanted.dwMinorVersion = minor;
    wanted.wServicePackMajor = servicePackMajor;

    ULONGLONG conditions = 0;
    for (const DWORD field : {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR})
        conditions = VerSetConditionMask(conditions, field, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, conditions);
}

bool IsProcessElevated() noexcept
{
    DWORD major = 0;
    DWORD other = 0;
    if (GetOSVersion(major, other, other, other) && major < kFirstVersionWithElevation && IsUserAdmin())
        return true;
    return IntegrityLevel() >= SECURITY_MANDATORY_HIGH_RID;
}

bool IsUserAdmin() noexcept
{
    alignas(SID) BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    BOOL member = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) &&
           CheckTokenMembership(nullptr, administrators, &member) && member;
}

bool ShellOpen(HWND owner, const CString& file, const CString& folder, const CString& parameters) noexcept
{
    constexpr INT_PTR kLastShellError = 32;
    const auto orNull = [](const CString& text) { return text.IsEmpty() ? nullptr : text.GetString(); };
    const HINSTANCE result = ShellExecuteW(owner, L"OPEN", file, orNull(parameters), orNull(folder), SW_SHOWMAXIMIZED);
    return reinterpret_cast<INT_PTR>(result) > kLastShellError;
}

WStringEx GetAssociatedOpenCommand(const CString& extension)
{
    if (extension.IsEmpty())
        return {};
    const WStringEx type =
        RegReadValue(HKEY_CLASSES_ROOT, extension.Find(L'.') == 0 ? extension : L"." + extension, {});
    if (type.IsEmpty())
        return {};
    return GetCommandExecutable(RegReadValue(HKEY_CLASSES_ROOT, type + L"\\shell\\Open\\command", {}));
}

bool GetAssociatedOpenCommand(const CString& extension, wchar_t* buffer, DWORD* size)
{
    return CopyIfFound(GetAssociatedOpenCommand(extension), buffer, size);
}

WStringEx GetCommandExecutable(const WStringEx& command)
{
    if (command.IsEmpty())
        return {};
    const bool quoted = command[0] == L'"' || command[0] == L'\'';
    const int end = command.Find(quoted ? command[0] : L' ', 1);
    if (end > 1)
        return command.Left(end + 1);
    return quoted ? WStringEx() : command;
}

WVKAWaitCursor::WVKAWaitCursor() noexcept : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}

WVKAWaitCursor::~WVKAWaitCursor() { SetCursor(m_previous); }
