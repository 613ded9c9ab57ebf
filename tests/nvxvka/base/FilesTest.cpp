#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"

#include "tests/support/EngineLog.h"
#include "tests/support/FolderRights.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/Printers.h"
#include "tests/support/Wait.h"

#include <filesystem>

extern void* g_createDirectoryImport asm("__imp_CreateDirectoryW");

using test::EveryoneMayWrite;
using test::Path;

namespace
{
UniqueHandle HoldOpen(const std::wstring& path)
{
    return UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

ptrdiff_t EntriesIn(const std::wstring& folder)
{
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

bool IsLink(const std::wstring& path)
{
    return test::Exists(path) && (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Wine cannot make a link, but shows one that the system beneath it has made as Windows would.
bool LinkToFolder(const std::wstring& link, const std::wstring& target)
{
    const auto unixName =
        FindExport<char* (*)(const wchar_t*)>(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
    if (!unixName)
        return CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);

    std::string command = std::string("ln -s \"") + unixName(target.c_str()) + "\" \"" + unixName(link.c_str()) + '"';
    STARTUPINFOA startup{};
    PROCESS_INFORMATION process{};
    if (!CreateProcessA("Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // Wine gives no handle to a Unix program's process that can be waited on, so the link itself is awaited.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return test::WaitUntil([&] { return IsLink(link); });
}

// While set, the library's first creation of the folder named is followed at once by another user's move, before
// the library goes on: the folder, or the one it lies in, is removed, and a link to the target put in its place.
struct Swap
{
    std::wstring removed;
    std::wstring link;
    std::wstring target;
    bool made = false;
    bool removedFolder = false;
    bool planted = false;
};
Swap* g_swap = nullptr;

BOOL WINAPI CreateDirectoryThenSwap(const wchar_t* path, SECURITY_ATTRIBUTES* security)
{
    static const auto create =
        FindExport<decltype(&CreateDirectoryW)>(GetModuleHandleW(L"kernel32"), "CreateDirectoryW");
    Swap* swap = g_swap;
    if (!swap || !EqualsNoCase(path, swap->link) || std::exchange(swap->made, true))
        return create(path, security);

    // Either the new folder is taken out after it was made, or the folder above it before.
    const bool afterwards = swap->removed == swap->link;
    const BOOL created = afterwards ? create(path, security) : FALSE;
    swap->removedFolder = RemoveDirectoryW(swap->removed.c_str()) != FALSE;
    swap->planted = swap->removedFolder && LinkToFolder(swap->removed, swap->target);
    return afterwards ? created : create(path, security);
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
    EXPECT_FALSE(CreateFolderTree(L"Q:\\a"));
    EXPECT_FALSE(CreateFolderTree(L""));
    EXPECT_TRUE(test::Exists(Path(L"a\\b\\c")));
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
    };
    ASSERT_FALSE(EveryoneMayWrite(Path())) << "the umask lets every user write into new folders";
    ASSERT_TRUE(std::filesystem::create_directories(Path(L"ProgramData\\Existing")));
    for (const auto& c : cases)
    {
        EXPECT_TRUE(CreateFolderTree(Path(c.created))) << c.created;
        EXPECT_EQ(EveryoneMayWrite(Path(c.inspected)), c.open) << c.created << " then " << c.inspected;
    }

    // A folder that a host names for one user's download stays that user's wherever it lies.
    EXPECT_TRUE(CreatePrivateFolderTree(Path(L"ProgramData\\Jobs\\Mine")));
    EXPECT_FALSE(EveryoneMayWrite(Path(L"ProgramData\\Jobs")));
    EXPECT_FALSE(EveryoneMayWrite(Path(L"ProgramData\\Jobs\\Mine")));
}

// Another user may put a link into a shared folder, and swap a folder that is being made there for one. Folders made
// through such a link lie where the link leads, and are their user's; nothing that a link leads to is opened.
TEST(Files, NoLinkTurnsTheRightsOfASharedFolderElsewhere)
{
    const std::wstring shared = Path(L"ProgramData\\Nuvix");
    ASSERT_TRUE(CreateFolderTree(shared));
    ASSERT_TRUE(CreateFolderTree(Path(L"AppData\\Nuvix\\Messages")));
    ASSERT_TRUE(EveryoneMayWrite(shared));
    ASSERT_FALSE(EveryoneMayWrite(Path(L"AppData\\Nuvix\\Messages")));

    ASSERT_TRUE(LinkToFolder(shared + L"\\Messages", Path(L"AppData\\Nuvix\\Messages")));
    EXPECT_TRUE(CreateFolderTree(shared + L"\\Messages\\x_y\\EN"));
    for (const wchar_t* made : {L"", L"\\x_y", L"\\x_y\\EN"})
    {
        const std::wstring inProfile = Path(L"AppData\\Nuvix\\Messages") + made;
        EXPECT_TRUE(test::Exists(inProfile)) << made;
        EXPECT_FALSE(EveryoneMayWrite(inProfile)) << made;
    }

    const struct
    {
        const wchar_t* created;
        const wchar_t* removed; // the new folder itself, or the one above it
        const wchar_t* target;
    } swaps[] = {
        {L"Swapped", L"Swapped", L"AppData\\Taken"},
        {L"Above\\New", L"Above", L"AppData\\Below"},
    };
    NVXVKA::CVKALogger::Init();
    for (const auto& c : swaps)
    {
        const std::wstring target = Path(c.target);
        ASSERT_TRUE(std::filesystem::create_directories(target));
        Swap swap{shared + L"\\" + c.removed, shared + L"\\" + c.created, target};
        {
            g_swap = &swap;
            const test::ImportPatch patch(g_createDirectoryImport, CreateDirectoryThenSwap);
            CreateFolderTree(swap.link);
            g_swap = nullptr;
        }
        ASSERT_TRUE(swap.made) << c.created;
        EXPECT_FALSE(EveryoneMayWrite(target)) << c.created;
        if (swap.removed == swap.link)
        {
            // Windows would have given the folder its rights as it was made, before anybody could take it away.
            ASSERT_TRUE(swap.planted) << c.created;
            EXPECT_NE(test::EngineLog().find(test::Narrow(L"shared folder " + swap.link + L" was replaced")),
                      std::string::npos);
        }
        else
        {
            // The folder that the new one goes into stays in its place until the new one has its rights.
            EXPECT_FALSE(swap.removedFolder) << c.created;
            EXPECT_TRUE(EveryoneMayWrite(swap.link)) << c.created;
            EXPECT_FALSE(test::Exists(target + L"\\New")) << c.created;
        }
    }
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
