#include "nvxvka/net/CommunicationDump.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/MaskSecrets.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/base/System.h"
#include "platform/FileContents.h"
#include "platform/Utf16.h"

namespace
{
// Masking needs a file in memory, and what cannot be masked is not dumped. Only a downloaded asset should be this
// large.
constexpr uint64_t kMaxMaskedBytes = 16 << 20;
constexpr std::string_view kTooLargeNote = "The answer is too large to be dumped.\r\n";

bool IsTooLargeToMask(const wchar_t* path) noexcept
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(path, GetFileExInfoStandard, &data) &&
           (data.nFileSizeHigh != 0 || data.nFileSizeLow > kMaxMaskedBytes);
}

// No secret can be seen in the bytes of UTF-16, so such an answer is dumped as UTF-8.
std::string MaskedAnswer(std::string_view bytes)
{
    const std::optional<std::wstring> text = DecodeIfUtf16(bytes);
    return text ? ToUtf8(MaskSecrets(*text)) : MaskSecrets(bytes);
}

std::string WithWindowsLineEnds(std::string_view text)
{
    std::string result;
    for (const char character : text)
    {
        if (character == '\n' && !result.ends_with('\r'))
            result += '\r';
        result += character;
    }
    return result;
}
} // namespace

CString ReadWebSetting(const wchar_t* registryPath, const wchar_t* name)
{
    wchar_t value[MAX_PATH];
    if (RegGetStringValue64(HKEY_CURRENT_USER, registryPath, name, value, MAX_PATH) ||
        RegGetStringValue64(HKEY_LOCAL_MACHINE, registryPath, name, value, MAX_PATH))
        return value;
    return {};
}

bool IsCommunicationDumpEnabled(const wchar_t* registryPath, CString& dumpFolder)
{
    if (ReadWebSetting(registryPath, L"CommunicationDump").Find(L"Enabled") != 0)
        return false;
    dumpFolder = FindTempFolder();
    return !dumpFolder.IsEmpty();
}

CString GetServerDumpFileName()
{
    // Any other folder might be one that others can read, and a name that is not new might be another request's file.
    const CString folder = FindTempFolder();
    if (folder.IsEmpty())
    {
        Log(LogLevel::Normal,
            L"Error: the system names no temporary folder of fewer than %d characters for a "
            L"server's answer; the request is not sent",
            MAX_PATH);
        return {};
    }
    TemporaryFile file(L"srv", folder);
    if (!file)
        Log(LogLevel::Normal,
            L"Error: no new file for a server's answer can be made in the temporary folder %s (%lu); the request is "
            L"not sent",
            folder, GetLastError());
    return file.Detach();
}

CommunicationDump::CommunicationDump(const wchar_t* registryPath)
{
    IsCommunicationDumpEnabled(registryPath, m_folder);
}

void CommunicationDump::WriteRequest(const wchar_t* dumpName, std::string_view bytes) const
{
    if (IsEnabled())
        Guarded([&] { ReplaceFileContents(JoinPath(m_folder, dumpName), WithWindowsLineEnds(MaskSecrets(bytes))); });
}

void CommunicationDump::CopyResponse(const wchar_t* dumpName, const wchar_t* responseFile) const
{
    if (!IsEnabled())
        return;
    Guarded([&] {
        const CString dump = JoinPath(m_folder, dumpName);
        if (IsTooLargeToMask(responseFile))
            ReplaceFileContents(dump, kTooLargeNote);
        else if (const std::optional<std::string> bytes = ReadFileContents(responseFile))
            ReplaceFileContents(dump, MaskedAnswer(*bytes));
    });
}
