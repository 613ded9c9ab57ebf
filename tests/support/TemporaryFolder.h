// Temporary folders that the system cannot give, or in which no new file can be made, for tests of what then becomes
// of a server's answer.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace test
{
// While it exists, the process's temporary folder is the one given, as the variables TMP and TEMP name it; the one
// before comes back afterwards. The folder need not exist, and may be too long for the system to give.
class TemporaryFolderAt
{
public:
    explicit TemporaryFolderAt(const std::wstring& folder);
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;
    ~TemporaryFolderAt();

private:
    std::wstring m_tmp;
    std::wstring m_temp;
};

struct UnusableTemporaryFolder
{
    std::wstring folder;
    std::string logged; // how the line begins that the engine logs then
};

// A folder too long for the system to give, and a missing one, in the sandbox.
std::vector<UnusableTemporaryFolder> UnusableTemporaryFolders();

// The names of the files in the root of drive C: that could hold a server's answer: "srv*.tmp" and "ServerDump1.xml".
std::vector<std::wstring> AnswerFilesInDriveRoot();

// "C:\temp", which on Windows any user may make, and so own, made for a while where it is missing, so that a test can
// see that nothing is written there. What it made goes with it. The folder is the whole prefix's, so the tests that
// use it take turns, each holding it from start to end.
class DriveTempFolder
{
public:
    DriveTempFolder();
    DriveTempFolder(const DriveTempFolder&) = delete;
    DriveTempFolder& operator=(const DriveTempFolder&) = delete;
    ~DriveTempFolder();

    std::vector<std::wstring> Entries() const;

private:
    HANDLE m_turn;
    bool m_made;
};
} // namespace test
