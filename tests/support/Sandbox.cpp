#include "tests/support/Sandbox.h"

#include <shlwapi.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test
{
namespace
{
constexpr wchar_t kNameVariable[] = L"NVX_TEST_SANDBOX";
constexpr wchar_t kKeys[] = L"Software\\NvxSandboxes\\";
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

std::wstring CurrentName()
{
    wchar_t name[MAX_PATH];
    return {name, GetEnvironmentVariableW(kNameVariable, name, MAX_PATH)};
}

void Check(LSTATUS status)
{
    if (status != ERROR_SUCCESS)
        throw std::system_error(status, std::system_category(), "registry");
}

HKEY CreatePrivateRoot(const std::wstring& path)
{
    HKEY key = nullptr;
    Check(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    return key;
}

void CreateFolders()
{
    const struct
    {
        HKEY root;
        const wchar_t* value;
        const wchar_t* folder;
    } folders[] = {
        {HKEY_CURRENT_USER, L"AppData", L"AppData"},
        {HKEY_CURRENT_USER, L"Local AppData", L"LocalAppData"},
        {HKEY_CURRENT_USER, L"Personal", L"Documents"},
        {HKEY_LOCAL_MACHINE, L"Common Documents", L"PublicDocuments"},
        {HKEY_LOCAL_MACHINE, L"Common AppData", L"ProgramData"},
    };
    for (const auto& [root, value, folder] : folders)
    {
        fs::create_directories(Path(folder));
        SetString(root, kShellFolders, value, Path(folder));
    }

    fs::create_directories(Path(L"Temp"));
    SetEnvironmentVariableW(L"TEMP", Path(L"Temp").c_str());
    SetEnvironmentVariableW(L"TMP", Path(L"Temp").c_str());
    SetCurrentDirectoryW(Path().c_str());
}

// std::filesystem::remove_all never returns from a link that Wine cannot remove.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &entry))
    {
        const std::wstring name = entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW((folder + L"\\" + name).c_str());
        else if (name != L"." && name != L".." && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            RemoveTree(folder + L"\\" + name);
    }
    FindClose(search);
    RemoveDirectoryW(folder.c_str());
}
} // namespace

Sandbox::Sandbox() : m_name(CurrentName()), m_owner(m_name.empty())
{
    if (m_owner)
    {
        m_name = std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
        SetEnvironmentVariableW(kNameVariable, m_name.c_str());
    }

    const HKEY machine = CreatePrivateRoot(kKeys + m_name + L"\\Machine");
    const HKEY user = CreatePrivateRoot(kKeys + m_name + L"\\User");
    Check(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine));
    Check(RegOverridePredefKey(HKEY_CURRENT_USER, user));
    RegCloseKey(machine);
    RegCloseKey(user);

    if (m_owner)
        CreateFolders();
}

Sandbox::~Sandbox()
{
    // The overrides stay for a helper program, whose threads may still be at work.
    if (!m_owner)
        return;

    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    SHDeleteKeyW(HKEY_CURRENT_USER, (kKeys + m_name).c_str());

    // What a test left locked or read-only goes when the next run starts.
    SetCurrentDirectoryW(L"C:\\");
    RemoveTree(Path());
}

std::wstring Path(std::wstring_view relative)
{
    const std::wstring root = L"C:\\sandbox\\" + CurrentName();
    return relative.empty() ? root : root + L"\\" + std::wstring(relative);
}

std::wstring BuiltFile(std::wstring_view name)
{
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    return fs::path(program).replace_filename(name);
}

std::wstring SourceFile(std::wstring_view relative)
{
    // The build folder lies inside the source tree.
    for (fs::path folder = BuiltFile(L""); folder.has_relative_path(); folder = folder.parent_path())
    {
        if (fs::exists(folder / L"CMakePresets.json"))
            return (folder / relative).make_preferred();
    }
    throw std::runtime_error("the source tree was not found");
}

void WriteBytes(const std::wstring& path, std::string_view bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream file(fs::path(path), std::ios::binary);
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("cannot write " + Narrow(path));
}

std::string ReadBytes(const std::wstring& path)
{
    std::ostringstream bytes;
    bytes << std::ifstream(fs::path(path), std::ios::binary).rdbuf();
    return std::move(bytes).str();
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void SetString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value)
{
    const auto size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    Check(RegSetKeyValueW(root, key.c_str(), name.c_str(), REG_SZ, value.c_str(), size));
}

void SetDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value)
{
    Check(RegSetKeyValueW(root, key.c_str(), name.c_str(), REG_DWORD, &value, sizeof value));
}

std::optional<std::wstring> GetString(HKEY root, const std::wstring& key, const std::wstring& name)
{
    wchar_t text[8192];
    DWORD size = sizeof text;
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return text;
}

std::optional<DWORD> GetDword(HKEY root, const std::wstring& key, const std::wstring& name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY opened = nullptr;
    return RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS &&
           RegCloseKey(opened) == ERROR_SUCCESS;
}

std::string Narrow(std::wstring_view text)
{
    const std::u8string utf8 = fs::path(text).u8string();
    return {utf8.begin(), utf8.end()};
}

std::wstring Widen(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
} // namespace test
