// A registry and folders of its own for each test process, and plain ways to fill and read them. Nothing here uses
// the library's code, so a test never checks that code against itself.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace test
{
// While it exists, HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER are private and nearly empty, and the shell's folders
// are "AppData", "LocalAppData", "Documents", "PublicDocuments", "ProgramData" and "Temp" of a fresh folder, which is
// also the working folder. A helper program that makes one joins the sandbox of the test that started it.
class Sandbox
{
public:
    Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox();

private:
    std::wstring m_name;
    bool m_owner = false;
};

// The absolute path of something in the sandbox's folder.
std::wstring Path(std::wstring_view relative = {});

// The absolute path of something that the build put beside the running program, and of a file of the source tree.
std::wstring BuiltFile(std::wstring_view name);
std::wstring SourceFile(std::wstring_view relative);

// Writing creates the missing folders. A file that cannot be read gives no bytes.
void WriteBytes(const std::wstring& path, std::string_view bytes);
std::string ReadBytes(const std::wstring& path);
bool Exists(const std::wstring& path);

// Writing creates the missing keys.
void SetString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value);
void SetDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value);
std::optional<std::wstring> GetString(HKEY root, const std::wstring& key, const std::wstring& name);
std::optional<DWORD> GetDword(HKEY root, const std::wstring& key, const std::wstring& name);
bool KeyExists(HKEY root, const std::wstring& key);

std::string Narrow(std::wstring_view text);
std::wstring Widen(std::string_view utf8);
} // namespace test
