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

namespace
{
constexpr wchar_t kDriveTemp[] = L"C:\\temp";

std::vector<std::wstring> NamesLike(const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        if (std::wstring_view(found.cFileName) != L"." && std::wstring_view(found.cFileName) != L"..")
            names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}
} // namespace

// A named mutex is one for all processes of the prefix, and is let go of by the system if its holder dies.
DriveTempFolder::DriveTempFolder() : m_turn(CreateMutexW(nullptr, FALSE, L"NvxTestDriveTemp"))
{
    WaitForSingleObject(m_turn, INFINITE);
    m_made = CreateDirectoryW(kDriveTemp, nullptr) != FALSE;
}

DriveTempFolder::~DriveTempFolder()
{
    if (m_made)
    {
        for (const std::wstring& name : Entries())
            DeleteFileW((std::wstring(kDriveTemp) + L"\\" + name).c_str());
        RemoveDirectoryW(kDriveTemp);
    }
    ReleaseMutex(m_turn);
    CloseHandle(m_turn);
}

std::vector<std::wstring> DriveTempFolder::Entries() const { return NamesLike(std::wstring(kDriveTemp) + L"\\*"); }

std::vector<std::wstring> AnswerFilesInDriveRoot()
{
    std::vector<std::wstring> names = NamesLike(L"C:\\srv*.tmp");
    for (std::wstring& name : NamesLike(L"C:\\ServerDump1.xml"))
        names.push_back(std::move(name));
    return names;
}
} // namespace test
