#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"

#include "tests/support/EngineLog.h"
#include "tests/support/FolderRights.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/Links.h"
#include "tests/support/Printers.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Wait.h"

#include <winternl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

extern void* g_createDirectoryImport asm("__imp_CreateDirectoryW");
extern void* g_ntCreateFileImport asm("__imp_NtCreateFile");
extern void* g_finalPathImport asm("__imp_GetFinalPathNameByHandleW");
extern void* g_attributesImport asm("__imp_GetFileAttributesW");
extern void* g_openImport asm("__imp_CreateFileW");

using test::EveryoneMayWrite;
using test::Path;

namespace
{
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

template <typename Function>
Function System(const wchar_t* module, const char* name)
{
    return FindExport<Function>(GetModuleHandleW(module), name);
}

UniqueHandle HoldOpen(const std::wstring& path)
{
    return UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

ptrdiff_t EntriesIn(const std::wstring& folder)
{
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

// Where an open folder really is, without the prefix that lifts the length limit; asked of the system itself, past
// any patch of the program's imports.
std::wstring FinalPath(HANDLE handle)
{
    static const auto final = System<decltype(&GetFinalPathNameByHandleW)>(L"kernel32", "GetFinalPathNameByHandleW");
    wchar_t name[MAX_PATH];
    const DWORD length = final(handle, name, MAX_PATH, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    const std::wstring_view path(name, length < MAX_PATH ? length : 0);
    return std::wstring(path.starts_with(L"\\\\?\\") ? path.substr(4) : path);
}

std::wstring FinalPath(const std::wstring& folder)
{
    const UniqueHandle held(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return held ? FinalPath(held.Get()) : std::wstring();
}

bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder)
{
    return path.size() >= folder.size() && (path.size() == folder.size() || path[folder.size()] == L'\\') &&
           EqualsNoCase(std::wstring_view(path).substr(0, folder.size()), folder);
}

using test::LinkToFolder;

// What another user does while the library makes folders, and what the library asks to be made with the rights of a
// shared folder. Each move is made once, at the moment named, before the library goes on.
struct AnotherUser
{
    // As soon as the library has asked where this folder really lies.
    std::wstring judged;
    std::function<void()> afterJudgement;
    // As soon as the library has made a folder here.
    std::wstring made;
    std::function<void()> afterMaking;
    // Where each folder that the library made with the open descriptor really lies.
    std::vector<std::wstring> madeOpen;
};
AnotherUser* g_other = nullptr;

void AfterMaking(const std::wstring& where)
{
    if (g_other->afterMaking && EqualsNoCase(where, g_other->made))
        std::exchange(g_other->afterMaking, nullptr)();
}

DWORD WINAPI FinalPathThenMove(HANDLE handle, wchar_t* name, DWORD size, DWORD flags)
{
    static const auto final = System<decltype(&GetFinalPathNameByHandleW)>(L"kernel32", "GetFinalPathNameByHandleW");
    const DWORD length = final(handle, name, size, flags);
    if (g_other->afterJudgement && length > 0 && length < size && EqualsNoCase(FinalPath(handle), g_other->judged))
        std::exchange(g_other->afterJudgement, nullptr)();
    return length;
}

BOOL WINAPI CreateDirectoryThenMove(const wchar_t* path, SECURITY_ATTRIBUTES* security)
{
    static const auto create = System<decltype(&CreateDirectoryW)>(L"kernel32", "CreateDirectoryW");
    const BOOL created = create(path, security);
    if (created && security && security->lpSecurityDescriptor)
        g_other->madeOpen.push_back(FinalPath(std::wstring(path)));
    if (created)
        AfterMaking(path);
    return created;
}

NTSTATUS NTAPI NtCreateFileThenMove(HANDLE* handle, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes,
                                    IO_STATUS_BLOCK* io, LARGE_INTEGER* size, ULONG fileAttributes, ULONG sharing,
                                    ULONG disposition, ULONG options, void* extended, ULONG extendedLength)
{
    static const auto create = System<decltype(&NtCreateFile)>(L"ntdll", "NtCreateFile");
    const NTSTATUS status = create(handle, access, attributes, io, size, fileAttributes, sharing, disposition, options,
                                   extended, extendedLength);
    if (status >= 0 && attributes->SecurityDescriptor)
        g_other->madeOpen.push_back(FinalPath(*handle));
    if (status >= 0)
        AfterMaking(FinalPath(*handle));
    return status;
}

// Where this folder lies cannot be told, as on a file system that cannot name it.
std::wstring g_untold;

DWORD WINAPI FinalPathUntold(HANDLE handle, wchar_t* name, DWORD size, DWORD flags)
{
    static const auto final = System<decltype(&GetFinalPathNameByHandleW)>(L"kernel32", "GetFinalPathNameByHandleW");
    if (EqualsNoCase(FinalPath(handle), g_untold))
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return final(handle, name, size, flags);
}

// This folder is denied to this user, who may still pass through it, as on a share whose owner lets others reach their
// own folders below it: its attributes cannot be read, nor can it be opened, since an open reads them. Wine cannot deny
// a folder to a program that runs as root.
std::wstring g_unseen;

bool IsUnseen(const wchar_t* path)
{
    std::wstring_view name = path;
    while (name.ends_with(L'\\'))
        name.remove_suffix(1);
    return EqualsNoCase(name, g_unseen);
}

DWORD WINAPI AttributesDenied(const wchar_t* path)
{
    static const auto attributes = System<decltype(&GetFileAttributesW)>(L"kernel32", "GetFileAttributesW");
    if (IsUnseen(path))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributes(path);
}

HANDLE WINAPI OpenDenied(const wchar_t* path, DWORD access, DWORD sharing, SECURITY_ATTRIBUTES* security,
                         DWORD disposition, DWORD flags, HANDLE model)
{
    static const auto open = System<decltype(&CreateFileW)>(L"kernel32", "CreateFileW");
    if (IsUnseen(path))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return open(path, access, sharing, security, disposition, flags, model);
}

// Every name that the program asks the system about, opens or makes a folder of, while they are recorded.
std::vector<std::wstring>* g_named = nullptr;

DWORD WINAPI AttributesRecorded(const wchar_t* path)
{
    static const auto attributes = System<decltype(&GetFileAttributesW)>(L"kernel32", "GetFileAttributesW");
    g_named->push_back(path);
    return attributes(path);
}

BOOL WINAPI CreateDirectoryRecorded(const wchar_t* path, SECURITY_ATTRIBUTES* security)
{
    static const auto create = System<decltype(&CreateDirectoryW)>(L"kernel32", "CreateDirectoryW");
    g_named->push_back(path);
    return create(path, security);
}

HANDLE WINAPI OpenRecorded(const wchar_t* path, DWORD access, DWORD sharing, SECURITY_ATTRIBUTES* security,
                           DWORD disposition, DWORD flags, HANDLE model)
{
    static const auto open = System<decltype(&CreateFileW)>(L"kernel32", "CreateFileW");
    g_named->push_back(path);
    return open(path, access, sharing, security, disposition, flags, model);
}

// Creates the folder tree while the other user is at work.
bool CreateFolderTreeMeanwhile(const std::wstring& path, AnotherUser& other)
{
    g_other = &other;
    const test::ImportPatch judging(g_finalPathImport, FinalPathThenMove);
    const test::ImportPatch making(g_createDirectoryImport, CreateDirectoryThenMove);
    const test::ImportPatch makingRelatively(g_ntCreateFileImport, NtCreateFileThenMove);
    const bool created = CreateFolderTree(path);
    g_other = nullptr;
    return created;
}

// What the library logs while the work is done.
template <typename Work>
std::string LoggedDuring(Work&& work)
{
    const std::string before = test::EngineLog();
    work();
    return test::EngineLog().substr(before.size());
}

ptrdiff_t LinesIn(const std::string& log) { return std::ranges::count(log, '\n'); }

// Whether the folder and every folder below it stay their user's.
bool NoneOpenBelow(const std::wstring& folder)
{
    if (EveryoneMayWrite(folder))
        return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.is_directory() && EveryoneMayWrite(entry.path().wstring()))
            return false;
    }
    return true;
}
} // namespace

TEST(Files, TellsFilesFromFoldersAndFromFilesInUse)
{
    test::WriteBytes(Path(L"a\\file"), "");
    EXPECT_TRUE(FileExists(Path(L"a\\file")));
    EXPECT_FALSE(FileExists(Path(L"a")));
    EXPECT_TRUE(FolderExists(Path(L"a")));
    EXPECT_TRUE(FolderExists(Path(L"a\\")));
    EXPECT_FALSE(FolderExists(Path(L"a\\file")));
    EXPECT_FALSE(FolderExists(L""));

    const UniqueHandle held = HoldOpen(Path(L"a\\file"));
    EXPECT_FALSE(FileExists(Path(L"a\\file")));
}

TEST(Files, CreatesEveryMissingLevel)
{
    EXPECT_TRUE(CreateFolderTree(Path(L"a/b\\c\\")));
    EXPECT_TRUE(CreateFolderTree(Path(L"a\\b")));
    EXPECT_TRUE(CreateFolderTree(L"\\\\?\\" + Path(L"a\\Prefixed\\x")));
    EXPECT_FALSE(CreateFolderTree(L"Q:\\a"));
    EXPECT_FALSE(CreateFolderTree(L""));
    EXPECT_TRUE(test::Exists(Path(L"a\\b\\c")));
    EXPECT_TRUE(test::Exists(Path(L"a\\Prefixed\\x")));
}

// A file in the way ends the tree there, in a shared folder as in a private one: nothing below it is tried, and the
// log names the level, why it failed and the tree, in one line.
TEST(Files, ATreeEndsAtTheFirstLevelThatCannotBeMade)
{
    NVXVKA::CVKALogger::Init();
    for (const wchar_t* folder : {L"ProgramData\\Nuvix", L"AppData\\Nuvix"})
    {
        const std::wstring file = Path(folder) + L"\\File";
        const std::wstring tree = file + L"\\a\\b";
        test::WriteBytes(file, "");
        const std::string log = LoggedDuring([&] { EXPECT_FALSE(CreateFolderTree(tree)) << folder; });

        const std::string line = "Error: the folder " + test::Narrow(file) + " could not be made (183), nor " +
                                 test::Narrow(tree) + " within it";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_EQ(LinesIn(log), 1) << log;
    }
    const std::string log = LoggedDuring([] { EXPECT_FALSE(CreateFolderTree(L"Q:\\a")); });
    // Which code a missing drive gives is up to the system.
    EXPECT_NE(log.find("Error: the folder Q:\\a could not be made ("), std::string::npos) << log;
    EXPECT_EQ(LinesIn(log), 1) << log;
}

// A level that exists but that this user may not see looks like no folder, and its name is taken. The tree goes on
// through it. Where it lies cannot be told, so below a shared folder the level made in it gets the default rights, and
// the log says why; the level below that is judged as any other. A private tree opens nothing and logs nothing.
TEST(Files, ATreeGoesOnThroughALevelThatCannotBeSeen)
{
    NVXVKA::CVKALogger::Init();
    const struct
    {
        bool (*create)(const CString&);
        const wchar_t* unseen;
        const wchar_t* next;
        const wchar_t* tree;
        bool open;
    } cases[] = {
        {CreateFolderTree, L"ProgramData\\Nuvix\\Unseen", L"ProgramData\\Nuvix\\Unseen\\Messages",
         L"ProgramData\\Nuvix\\Unseen\\Messages\\x_y", true},
        {CreatePrivateFolderTree, L"Downloads\\Unseen", L"Downloads\\Unseen\\Job", L"Downloads\\Unseen\\Job\\Files",
         false},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(std::filesystem::create_directories(Path(c.unseen))) << c.unseen;
        g_unseen = Path(c.unseen);
        std::string log;
        {
            const test::ImportPatch hiding(g_attributesImport, AttributesDenied);
            const test::ImportPatch refusing(g_openImport, OpenDenied);
            ASSERT_FALSE(FolderExists(Path(c.unseen))) << c.unseen;
            ASSERT_TRUE(RealPlaceOf(Path(c.unseen)).IsEmpty()) << c.unseen;
            log = LoggedDuring([&] { EXPECT_TRUE(c.create(Path(c.tree))) << c.tree; });
        }
        EXPECT_TRUE(test::Exists(Path(c.tree))) << c.tree;
        EXPECT_FALSE(EveryoneMayWrite(Path(c.unseen))) << c.unseen;
        EXPECT_FALSE(EveryoneMayWrite(Path(c.next))) << c.next;
        EXPECT_EQ(EveryoneMayWrite(Path(c.tree)), c.open) << c.tree;
        const std::string opened = "Error: the folder " + test::Narrow(Path(c.unseen)) +
                                   "\\ could not be opened to tell whether it is shared (5); " +
                                   test::Narrow(Path(c.next)) + " gets the default rights\r\n";
        EXPECT_EQ(log.find(opened) != std::string::npos, c.open) << log;
        EXPECT_EQ(LinesIn(log), c.open ? 1 : 0) << log;
    }
}

// A tree on a share begins below the share, in every form of its path: the server's name is no level of it, so the
// first level that is tried, and that cannot be made where there is no such server, is the share's first folder.
TEST(Files, ATreeOnAShareBeginsBelowTheShare)
{
    NVXVKA::CVKALogger::Init();
    for (const wchar_t* form : {L"\\\\", L"\\\\?\\UNC\\", L"\\\\?\\unc\\", L"\\\\.\\UNC\\", L"\\\\.\\Unc\\"})
    {
        const std::wstring share = form + std::wstring(L"nosuchserver\\share");
        const std::wstring tree = share + L"\\Job\\Files";
        const std::string log = LoggedDuring([&] { EXPECT_FALSE(CreatePrivateFolderTree(tree)) << tree; });
        const std::string line = "Error: the folder " + test::Narrow(share) + "\\Job could not be made (";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_EQ(LinesIn(log), 1) << log;
    }
}

// A path that names no volume or share is refused before the system is asked anything by its name: the root of the
// object namespace lies above every volume, opening a pipe's name connects to its server, and a path after "\??\" is
// taken by the system as written, so its levels cannot be told from its full path. The log names the path.
TEST(Files, ATreeIsRefusedWhereItsPathNamesNoVolume)
{
    NVXVKA::CVKALogger::Init();
    const std::wstring beyond = L"\\Refused\\x";
    for (const std::wstring& path :
         {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1" + beyond,
          L"\\\\.\\GLOBALROOT\\Device\\HarddiskVolume1" + beyond, L"\\\\?\\globalroot" + beyond,
          L"\\\\?\\Global\\GLOBALROOT\\Device" + beyond, L"\\??\\" + Path(L"Refused\\x"),
          L"\\\\.\\pipe\\Nuvix" + beyond, L"\\\\?\\PIPE" + beyond, L"\\\\.\\Global\\pipe" + beyond,
          L"//./pipe/Nuvix" + beyond, L"\\\\server\\pipe" + beyond, L"\\\\?\\UNC\\server\\Pipe" + beyond})
    {
        std::vector<std::wstring> named;
        g_named = &named;
        std::string log;
        {
            const test::ImportPatch asking(g_attributesImport, AttributesRecorded);
            const test::ImportPatch making(g_createDirectoryImport, CreateDirectoryRecorded);
            const test::ImportPatch opening(g_openImport, OpenRecorded);
            log = LoggedDuring([&] { EXPECT_FALSE(CreateFolderTree(path)) << path; });
        }
        g_named = nullptr;
        for (const std::wstring& name : named)
        {
            EXPECT_EQ(name.find(L"Refused"), std::wstring::npos) << path << " asked for " << name;
        }
        const std::string refused =
            "Error: the folder " + test::Narrow(path) + " is not made: its path names no drive, volume or share";
        EXPECT_NE(log.find(refused), std::string::npos) << log;
        EXPECT_EQ(LinesIn(log), 1) << log;
    }
    EXPECT_FALSE(test::Exists(Path(L"Refused")));
}

// A path after "\\?\" is handed on by the system as it is written, with no dot, blank, "." or ".." taken away, while
// GetFullPathNameW would make it normal. Its levels are made as it is written, and the answer is whether the folder
// that it names is there: a level of "." or ".." is handed on too, which the file system refuses, and ends the tree.
// Any other path is made normal first.
TEST(Files, ATreeIsMadeAsTheSystemTakesItsPath)
{
    NVXVKA::CVKALogger::Init();
    const std::wstring verbatim = L"\\\\?\\" + Path(L"Verbatim");
    const struct
    {
        std::wstring tree;
        bool made;
        std::wstring absent; // what a normal form of the path would have made
    } cases[] = {
        {verbatim + L"\\QDot.\\x", true, verbatim + L"\\QDot"},
        {verbatim + L"\\QBlank \\x\\", true, verbatim + L"\\QBlank"},
        {verbatim + L"\\Nuvix\\..\\Nuvix\\QUp\\x", false, verbatim + L"\\Nuvix\\QUp"},
        {verbatim + L"\\QHere\\.\\x", false, verbatim + L"\\QHere\\x"},
        {Path(L"Normal\\QDot.\\..\\QUp\\x."), true, L"\\\\?\\" + Path(L"Normal\\QDot.")},
    };
    for (const auto& c : cases)
    {
        const std::string log = LoggedDuring([&] { EXPECT_EQ(CreateFolderTree(c.tree), c.made) << c.tree; });
        EXPECT_EQ(FolderExists(c.tree), c.made) << c.tree;
        EXPECT_FALSE(test::Exists(c.absent)) << c.tree;
        EXPECT_EQ(log.find(" could not be made (123), nor " + test::Narrow(c.tree)) != std::string::npos, !c.made)
            << log;
    }
    EXPECT_TRUE(test::Exists(Path(L"Normal\\QUp\\x")));
}

// What one user's engine makes under the shared folders, the download manager and every other user must be able to
// write; what serves one user, nobody else may. Neither the shared folders themselves nor what lies above them, nor a
// path that only seems to lie below them, is opened.
TEST(Files, OnlyFoldersThatTheUsersShareAreOpenToEveryone)
{
    const struct
    {
        const wchar_t* created;
        const wchar_t* inspected;
        bool open;
    } cases[] = {
        {L"ProgramData\\Nuvix\\Messages\\x_y\\EN", L"ProgramData\\Nuvix", true},
        {L"ProgramData\\Nuvix\\Messages\\x_y\\EN", L"ProgramData\\Nuvix\\Messages\\x_y\\EN", true},
        {L"ProgramData\\Nuvix\\Messages\\x_y\\EN", L"ProgramData", false},
        {L"programdata/Nuvix/bin/", L"ProgramData\\Nuvix\\bin", true},
        {L"PublicDocuments\\Nuvix\\a", L"PublicDocuments\\Nuvix\\a", true},
        {L"AppData\\Nuvix\\Messages\\x_y\\EN", L"AppData\\Nuvix", false},
        {L"AppData\\Nuvix\\Messages\\x_y\\EN", L"AppData\\Nuvix\\Messages\\x_y\\EN", false},
        {L"ProgramData\\..\\AppData\\Policies", L"AppData\\Policies", false},
        {L"ProgramDataToo\\a", L"ProgramDataToo\\a", false},
        {L"Downloads\\Job", L"Downloads\\Job", false},
        {L"ProgramData\\Existing\\New", L"ProgramData\\Existing", false},
        {L"ProgramData\\Existing\\New", L"ProgramData\\Existing\\New", true},
        {L"PROGRAMDATA\\NUVIX\\MESSAGES\\Case", L"ProgramData\\Nuvix\\Messages\\Case", true},
    };
    ASSERT_FALSE(EveryoneMayWrite(Path())) << "the umask lets every user write into new folders";
    ASSERT_TRUE(std::filesystem::create_directories(Path(L"ProgramData\\Existing")));
    for (const auto& c : cases)
    {
        EXPECT_TRUE(CreateFolderTree(Path(c.created))) << c.created;
        EXPECT_EQ(EveryoneMayWrite(Path(c.inspected)), c.open) << c.created << " then " << c.inspected;
    }

    // Short names stand for the long ones.
    const std::wstring longName = Path(L"ProgramData\\Nuvix\\Long folder name");
    ASSERT_TRUE(std::filesystem::create_directories(longName));
    wchar_t shortName[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(longName.c_str(), shortName, MAX_PATH), 0u);
    ASSERT_EQ(std::wstring_view(shortName).find(L"Long folder name"), std::wstring_view::npos) << shortName;
    EXPECT_TRUE(CreateFolderTree(std::wstring(shortName) + L"\\New"));
    EXPECT_TRUE(EveryoneMayWrite(longName + L"\\New")) << shortName;

    // A download folder that a job names stays its user's wherever it lies.
    EXPECT_TRUE(CreatePrivateFolderTree(Path(L"ProgramData\\Jobs\\Mine")));
    EXPECT_FALSE(EveryoneMayWrite(Path(L"ProgramData\\Jobs")));
    EXPECT_FALSE(EveryoneMayWrite(Path(L"ProgramData\\Jobs\\Mine")));
}

// Another user may put a link into a shared folder, leading into a profile or to another folder that every user may
// write, such as another product's. Folders made through such a link lie where it leads, and are their user's.
TEST(Files, NoLinkBelowASharedFolderGetsAFolderOpened)
{
    NVXVKA::CVKALogger::Init();
    const std::wstring shared = Path(L"ProgramData\\Nuvix");
    ASSERT_TRUE(CreateFolderTree(shared));
    ASSERT_TRUE(EveryoneMayWrite(shared));

    const struct
    {
        const wchar_t* link;
        const wchar_t* target;
    } cases[] = {
        {L"Messages", L"AppData\\Nuvix\\Messages"},
        {L"Other", L"ProgramData\\Other"},
        {L"Documents", L"PublicDocuments\\Other"},
    };
    for (const auto& c : cases)
    {
        const std::wstring target = Path(c.target);
        ASSERT_TRUE(std::filesystem::create_directories(target)) << c.link;
        ASSERT_TRUE(LinkToFolder(shared + L"\\" + c.link, target)) << c.link;

        const std::string log =
            LoggedDuring([&] { EXPECT_TRUE(CreateFolderTree(shared + L"\\" + c.link + L"\\x_y\\EN")) << c.link; });
        EXPECT_TRUE(test::Exists(target + L"\\x_y\\EN")) << c.link;
        EXPECT_TRUE(NoneOpenBelow(target)) << c.link;

        // Once for the tree, though both of its levels lie through the link.
        const std::string refused = "Warning: the folder " + test::Narrow(shared) + "\\" + test::Narrow(c.link) +
                                    "\\ really lies at " + test::Narrow(target) + "; " + test::Narrow(shared) + "\\" +
                                    test::Narrow(c.link) + "\\x_y gets the default rights";
        EXPECT_NE(log.find(refused), std::string::npos) << log;
        EXPECT_EQ(LinesIn(log), 1) << log;
    }
}

// Where such a link leads, a file may already take the tree's next name. Nothing is made through the link then, and the
// log still says where it leads, before it names the level in the way.
TEST(Files, ALinkBelowASharedFolderIsLoggedWhenNothingIsMadeThroughIt)
{
    NVXVKA::CVKALogger::Init();
    const std::wstring shared = Path(L"ProgramData\\Nuvix");
    const std::wstring target = Path(L"AppData\\Nuvix\\Messages");
    ASSERT_TRUE(CreateFolderTree(shared));
    test::WriteBytes(target + L"\\x_y", "");
    ASSERT_TRUE(LinkToFolder(shared + L"\\Messages", target));

    const std::wstring tree = shared + L"\\Messages\\x_y\\EN";
    const std::string log = LoggedDuring([&] { EXPECT_FALSE(CreateFolderTree(tree)); });
    const std::string refused =
        "Warning: the folder " + test::Narrow(shared) + "\\Messages\\ really lies at " + test::Narrow(target) + "\r\n";
    const std::string ended = "Error: the folder " + test::Narrow(shared) +
                              "\\Messages\\x_y could not be made (183), nor " + test::Narrow(tree) + " within it";
    EXPECT_NE(log.find(refused), std::string::npos) << log;
    EXPECT_NE(log.find(ended), std::string::npos) << log;
    EXPECT_EQ(LinesIn(log), 2) << log;
    EXPECT_TRUE(NoneOpenBelow(target));
}

// Another user may point a link on the way to a new folder elsewhere once the library has judged where the folder
// that the new one goes into lies. The new folder is made where that was judged, or not as a shared folder at all:
// nothing that the link then leads to is made with the rights of a shared folder, nor opened. A link to a shared
// folder counts as that folder, and a path may name it through either.
TEST(Files, ALinkPointedElsewhereAfterTheJudgementGetsNothingOpened)
{
    ASSERT_TRUE(std::filesystem::create_directories(Path(L"ProgramData\\Nuvix\\Theirs")));
    ASSERT_TRUE(std::filesystem::create_directories(Path(L"AppData\\Nuvix\\Messages")));
    ASSERT_TRUE(LinkToFolder(Path(L"ProgramData\\Nuvix\\Messages"), Path(L"ProgramData\\Nuvix\\Theirs")));
    ASSERT_TRUE(LinkToFolder(Path(L"Shared"), Path(L"ProgramData")));
    test::SetString(HKEY_LOCAL_MACHINE, kShellFolders, L"Common AppData", Path(L"Shared"));

    ASSERT_TRUE(CreateFolderTree(Path(L"Shared\\Nuvix\\ThroughTheLink")));
    ASSERT_TRUE(CreateFolderTree(Path(L"ProgramData\\Nuvix\\ThroughTheFolder")));
    EXPECT_TRUE(EveryoneMayWrite(Path(L"ProgramData\\Nuvix\\ThroughTheLink")));
    EXPECT_TRUE(EveryoneMayWrite(Path(L"ProgramData\\Nuvix\\ThroughTheFolder")));

    const struct
    {
        const wchar_t* created;
        const wchar_t* link;
        const wchar_t* judged; // where the folder that the link leads through really lies
        const wchar_t* target; // where the link leads then
        const wchar_t* shared; // what is still made as a shared folder, if anything
    } cases[] = {
        {L"ProgramData\\Nuvix\\Messages\\x_y\\EN", L"ProgramData\\Nuvix\\Messages", L"ProgramData\\Nuvix\\Theirs",
         L"AppData\\Nuvix\\Messages", nullptr},
        {L"Shared\\Nuvix\\New", L"Shared", L"ProgramData\\Nuvix", L"AppData", L"ProgramData\\Nuvix\\New"},
    };
    for (const auto& c : cases)
    {
        const std::wstring target = Path(c.target);
        bool pointed = false;
        AnotherUser other;
        other.judged = Path(c.judged);
        other.afterJudgement = [&] { pointed = LinkToFolder(Path(c.link), target); };
        // Whether the path leads to a folder afterwards is up to the link.
        CreateFolderTreeMeanwhile(Path(c.created), other);

        ASSERT_TRUE(pointed) << c.created;
        for (const std::wstring& made : other.madeOpen)
        {
            EXPECT_FALSE(IsAtOrBelow(made, target)) << c.created << " made " << made;
        }
        EXPECT_TRUE(NoneOpenBelow(target)) << c.created;
        EXPECT_TRUE(!c.shared || (test::Exists(Path(c.shared)) && EveryoneMayWrite(Path(c.shared)))) << c.created;
    }
}

// Another user who may delete what lies in a shared folder may take a folder that the library has just made there
// out, and move in one that only administrators may change, such as an installer's cache. That one is not opened:
// the rights go to the folder that was made, wherever it is by now.
TEST(Files, AFolderMovedIntoANewOnesPlaceIsNotOpened)
{
    const std::wstring shared = Path(L"ProgramData\\Nuvix");
    ASSERT_TRUE(CreateFolderTree(shared));
    ASSERT_TRUE(CreatePrivateFolderTree(shared + L"\\Cache"));
    ASSERT_FALSE(EveryoneMayWrite(shared + L"\\Cache"));

    bool moved = false;
    AnotherUser other;
    other.made = shared + L"\\New";
    other.afterMaking = [&] {
        moved = MoveFileW(other.made.c_str(), (shared + L"\\Taken").c_str()) &&
                MoveFileW((shared + L"\\Cache").c_str(), other.made.c_str());
    };
    EXPECT_TRUE(CreateFolderTreeMeanwhile(other.made, other));

    ASSERT_TRUE(moved);
    EXPECT_FALSE(EveryoneMayWrite(shared + L"\\New"));
    EXPECT_TRUE(EveryoneMayWrite(shared + L"\\Taken"));
}

// When the folder that a new one goes into cannot be held, for instance because another program holds it for its
// deletion, where it lies cannot be told: the new folder gets the default rights, and the log says why.
TEST(Files, AFolderThatCannotBeHeldGivesItsNewFoldersTheDefaultRights)
{
    const std::wstring shared = Path(L"ProgramData\\Nuvix");
    ASSERT_TRUE(CreateFolderTree(shared));
    const UniqueHandle deleting(CreateFileW(shared.c_str(), DELETE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(deleting);

    NVXVKA::CVKALogger::Init();
    EXPECT_TRUE(CreateFolderTree(shared + L"\\New"));
    EXPECT_FALSE(EveryoneMayWrite(shared + L"\\New"));
    const std::string opened =
        "the folder " + test::Narrow(shared) + "\\ could not be opened to tell whether it is shared (32)";
    EXPECT_NE(test::EngineLog().find(opened), std::string::npos) << test::EngineLog();
}

// When where the folder that a new one goes into lies cannot be told, the new one gets the default rights, and the log
// says so.
TEST(Files, AFolderWhoseRealPlaceCannotBeToldGivesItsNewFoldersTheDefaultRights)
{
    const std::wstring shared = Path(L"ProgramData\\Nuvix");
    ASSERT_TRUE(CreateFolderTree(shared));
    ASSERT_TRUE(EveryoneMayWrite(shared));

    NVXVKA::CVKALogger::Init();
    g_untold = shared;
    const test::ImportPatch judging(g_finalPathImport, FinalPathUntold);
    const std::string log = LoggedDuring([&] { EXPECT_TRUE(CreateFolderTree(shared + L"\\New")); });
    EXPECT_FALSE(EveryoneMayWrite(shared + L"\\New"));
    const std::string untold = "Warning: where the folder " + test::Narrow(shared) +
                               "\\ really lies could not be told (50); " + test::Narrow(shared) +
                               "\\New gets the default rights";
    EXPECT_NE(log.find(untold), std::string::npos) << log;
}

// Wine shows only what a folder's mode can say, so this looks at the list that shared folders are given, inheritance
// and all.
TEST(Files, SharedFoldersGiveEveryoneEverythingInherited)
{
    SECURITY_ATTRIBUTES security;
    ASSERT_TRUE(CreateFolderSecurityDescriptor(security));
    const ScopeExit release([&] { FreeFolderSecurityDescriptor(security); });

    BOOL flag = FALSE;
    ACL* list = nullptr;
    ACCESS_ALLOWED_ACE* entry = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(security.lpSecurityDescriptor, &flag, &list, &flag));
    ASSERT_TRUE(GetAce(list, 1, reinterpret_cast<void**>(&entry)));
    EXPECT_TRUE(IsWellKnownSid(&entry->SidStart, WinWorldSid));
    EXPECT_EQ(entry->Mask, DWORD{GENERIC_ALL});
    EXPECT_EQ(entry->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
}

TEST(Files, CopiesATreeOverWhatIsThere)
{
    test::WriteBytes(Path(L"from\\same"), "new");
    test::WriteBytes(Path(L"from\\sub\\deep"), "deep");
    for (const auto copy : {CopyFolderContents, CopyFolderTree})
    {
        std::filesystem::remove_all(Path(L"to"));
        test::WriteBytes(Path(L"to\\same"), "old");
        test::WriteBytes(Path(L"to\\sub\\own"), "own");

        EXPECT_TRUE(copy(Path(L"to"), Path(L"from")));
        EXPECT_EQ(test::ReadBytes(Path(L"to\\same")), "new");
        EXPECT_EQ(test::ReadBytes(Path(L"to\\sub\\deep")), "deep");
        EXPECT_EQ(test::ReadBytes(Path(L"to\\sub\\own")), "own");
        EXPECT_FALSE(copy(Path(L"to"), Path(L"missing")));
        EXPECT_FALSE(copy(Path(L"to"), L""));
    }

    const UniqueHandle held = HoldOpen(Path(L"to\\same"));
    EXPECT_FALSE(CopyFolderTree(Path(L"to"), Path(L"from")));
}

TEST(Files, DeletesATreeUnlessAFileIsInUse)
{
    test::WriteBytes(Path(L"tree\\sub\\read-only"), "");
    test::WriteBytes(Path(L"tree\\used"), "");
    SetFileAttributesW(Path(L"tree\\sub\\read-only").c_str(), FILE_ATTRIBUTE_READONLY);

    UniqueHandle held = HoldOpen(Path(L"tree\\used"));
    EXPECT_FALSE(DeleteFolderTree(Path(L"tree")));
    held.Reset();
    EXPECT_TRUE(DeleteFolderTree(Path(L"tree\\")));
    EXPECT_FALSE(test::Exists(Path(L"tree")));
    EXPECT_FALSE(DeleteFolderTree(Path(L"tree")));
}

TEST(Files, DeletingDoesNotFollowALink)
{
    test::WriteBytes(Path(L"precious\\file"), "kept");
    test::WriteBytes(Path(L"tree\\file"), "");
    ASSERT_TRUE(LinkToFolder(Path(L"tree\\link"), Path(L"precious")));
    ASSERT_TRUE(LinkToFolder(Path(L"top"), Path(L"precious")));

    // Wine cannot remove such a link either, and the result must own up to that.
    for (const wchar_t* name : {L"tree", L"top", L"top\\"})
    {
        const bool existed = test::Exists(Path(name));
        const bool deleted = DeleteFolderTree(Path(name));
        EXPECT_EQ(deleted, existed && !test::Exists(Path(name))) << name;
        EXPECT_EQ(test::ReadBytes(Path(L"precious\\file")), "kept") << name;
    }
    EXPECT_FALSE(test::Exists(Path(L"tree\\file")));
}

TEST(TemporaryFile, GoesWithItsLastOwner)
{
    WStringEx kept;
    {
        TemporaryFile first(L"srv");
        TemporaryFile second(L"srv");
        EXPECT_EQ(first.Path().Find(Path(L"Temp\\srv")), 0);
        EXPECT_EQ(EntriesIn(Path(L"Temp")), 2);
        first = std::move(second);
        EXPECT_EQ(EntriesIn(Path(L"Temp")), 1);
        kept = TemporaryFile(L"srv").Detach();
    }
    EXPECT_EQ(EntriesIn(Path(L"Temp")), 1);
    EXPECT_TRUE(FileExists(kept));
    EXPECT_FALSE(TemporaryFile(L"srv", Path(L"missing")));
}

// Without a temporary folder of the user's there is no file, rather than one in a folder that another user may own.
TEST(TemporaryFile, IsMadeInNoFolderButTheUsersTemporaryOne)
{
    const test::DriveTempFolder driveTemp;
    for (const test::UnusableTemporaryFolder& unusable : test::UnusableTemporaryFolders())
    {
        const test::TemporaryFolderAt temporary(unusable.folder);
        EXPECT_FALSE(TemporaryFile(L"xsd"));
        EXPECT_EQ(driveTemp.Entries(), std::vector<std::wstring>());
    }
}

// The new file is like the old one in all but read-only.
TEST(FileReplacement, ChangesTheTargetOnlyWhenItCommits)
{
    const std::wstring target = Path(L"folder\\target");
    test::WriteBytes(target, "old");
    constexpr DWORD kReadOnlyHiddenSystem = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    SetFileAttributesW(target.c_str(), kReadOnlyHiddenSystem);

    EXPECT_TRUE(FileReplacement(target).Write("abandoned"));
    FileReplacement replacement(target);
    EXPECT_TRUE(replacement.Write("ne") && replacement.Write("w"));
    EXPECT_EQ(test::ReadBytes(target), "old");
    EXPECT_TRUE(replacement.Commit());
    EXPECT_EQ(test::ReadBytes(target), "new");
    EXPECT_EQ(GetFileAttributesW(target.c_str()) & kReadOnlyHiddenSystem,
              DWORD{kReadOnlyHiddenSystem & ~FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(EntriesIn(Path(L"folder")), 1);
}

TEST(FileReplacement, LeavesTheOldFileAndNothingElseWhenItFails)
{
    const std::wstring target = Path(L"folder\\target");
    test::WriteBytes(target, "old");
    UniqueHandle held = HoldOpen(target);

    EXPECT_FALSE(ReplaceFileContents(target, "new"));
    EXPECT_FALSE(ReplaceFileContents(Path(L"missing\\target"), "new"));
    EXPECT_EQ(test::ReadBytes(target), "old");
    EXPECT_EQ(EntriesIn(Path(L"folder")), 1);

    held.Reset();
    EXPECT_TRUE(ReplaceFileContents(target, ""));
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

// A target named relative to the working folder is staged in the folder where it lands, and nothing goes to the
// temporary folder.
TEST(FileReplacement, StagesARelativeTargetInTheFolderThatItNames)
{
    CreateDirectoryW(Path(L"folder").c_str(), nullptr);
    const struct
    {
        const wchar_t* target;
        const wchar_t* landed;
    } cases[] = {{L"bare", L"bare"}, {L".\\dotted", L"dotted"}, {L"folder\\..\\folder\\inner", L"folder\\inner"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.target));
        const std::wstring landed = Path(c.landed);
        FileReplacement replacement(c.target);
        ASSERT_TRUE(replacement.Write("new"));
        EXPECT_EQ(replacement.StagingPath().Find(std::filesystem::path(landed).parent_path().wstring() + L"\\new"), 0);
        EXPECT_TRUE(test::Exists(std::wstring(replacement.StagingPath())));
        EXPECT_TRUE(replacement.Commit());
        EXPECT_EQ(test::ReadBytes(landed), "new");
        EXPECT_TRUE(ReplaceFileContents(c.target, "newer"));
        EXPECT_EQ(test::ReadBytes(landed), "newer");
    }
    EXPECT_EQ(EntriesIn(Path(L"Temp")), 0);
    EXPECT_EQ(EntriesIn(Path(L"folder")), 1);

    // Where the working folder was when the replacement began.
    FileReplacement replacement(L"bare");
    ASSERT_TRUE(SetCurrentDirectoryW(Path(L"folder").c_str()));
    EXPECT_TRUE(replacement.Write("newest") && replacement.Commit());
    ASSERT_TRUE(SetCurrentDirectoryW(Path().c_str()));
    EXPECT_EQ(test::ReadBytes(Path(L"bare")), "newest");
    EXPECT_EQ(EntriesIn(Path(L"folder")), 1);
}
