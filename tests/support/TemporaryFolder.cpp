#include "tests/support/TemporaryFolder.h"

#include "tests/support/Sandbox.h"

namespace test
{
namespace
{
std::wstring Variable(const wchar_t* name)
{
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(name, value, static_cast<DWORD>(std::size(value)));
    return length > 0 && length < std::size(value) ? std::wstring(value, length) : std::wstring();
}
} // namespace

TemporaryFolderAt::TemporaryFolderAt(const std::wstring& folder) : m_tmp(Variable(L"TMP")), m_temp(Variable(L"TEMP"))
{
    SetEnvironmentVariableW(L"TMP", folder.c_str());
    SetEnvironmentVariableW(L"TEMP", folder.c_str());
}

TemporaryFolderAt::~TemporaryFolderAt()
{
    SetEnvironmentVariableW(L"TMP", m_tmp.c_str());
    SetEnvironmentVariableW(L"TEMP", m_temp.c_str());
}

std::vector<UnusableTemporaryFolder> UnusableTemporaryFolders()
{
    const std::wstring missing = Path(L"Missing");
    return {
        {Path(L"Temp\\") + std::wstring(MAX_PATH, L'n'),
         "Error: the system names no temporary folder of fewer than 260 characters for a server's answer; the request "
         "is not sent"},
        {missing,
         "Error: no new file for a server's answer can be made in the temporary folder " + Narrow(missing) + "\\ ("},
    };
}

std::vector<std::wstring> AnswerFilesInDriveRoot()
{
    std::vector<std::wstring> names;
    for (const wchar_t* pattern : {L"C:\\srv*.tmp", L"C:\\ServerDump1.xml"})
    {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(pattern, &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do
            names.push_back(found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return names;
}
} // namespace test
