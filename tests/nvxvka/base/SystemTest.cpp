#include "nvxvka/base/System.h"

#include "platform/Handle.h"
#include "tests/support/Printers.h"
#include "tests/support/Unelevated.h"

#include <shlobj.h>

TEST(System, FindsTheUsersAndTheMachinesFolders)
{
    EXPECT_EQ(GetAppDataFolder(), test::Path(L"AppData"));
    EXPECT_EQ(GetBinFolderPath(L"a", L"b", L"c"), test::Path(L"ProgramData\\Nuvix\\bin\\a\\b\\c"));
    EXPECT_EQ(GetBinFolderPath(L"a", L"b", nullptr), test::Path(L"ProgramData\\Nuvix\\bin\\a\\b"));

    wchar_t buffer[MAX_PATH] = L"";
    DWORD size = 0;
    EXPECT_TRUE(GetTempFolder(nullptr, &size));
    EXPECT_FALSE(GetTempFolder(buffer, &size));
    EXPECT_TRUE(GetTempFolder(buffer, &++size));
    EXPECT_EQ(buffer, test::Path(L"Temp\\"));
}

TEST(System, FindsTheModuleThatHoldsAnAddress)
{
    const HMODULE kernel = GetModuleHandleW(L"ntdll");
    EXPECT_EQ(GetModuleFileNameForAddress(FindExport<void*>(kernel, "RtlGetVersion")).Right(10), L"\\ntdll.dll");
    EXPECT_EQ(GetEngineModulePath(), test::BuiltFile(L"base_tests.exe"));

    wchar_t buffer[MAX_PATH];
    EXPECT_FALSE(GetModuleFileNameForAddress(buffer, buffer, MAX_PATH));
    EXPECT_FALSE(GetModuleFileNameForAddress(nullptr, buffer, MAX_PATH));
}

TEST(System, ReadsVersions)
{
    int major = 0;
    int minor = 0;
    const WStringEx version = GetFileVersionString(GetModulePath(GetModuleHandleW(L"kernel32")));
    EXPECT_EQ(swscanf(version, L"%d.%d", &major, &minor), 2) << version;
    DWORD size = 7;
    EXPECT_FALSE(GetFileVersionString(GetModulePath(), nullptr, &size));
    EXPECT_EQ(size, 7u);

    DWORD system[4] = {};
    EXPECT_TRUE(GetOSVersion(system[0], system[1], system[2], system[3]));
    EXPECT_GE(system[0], 6u);
    EXPECT_EQ(system[3], DWORD{VER_PLATFORM_WIN32_NT});
    EXPECT_TRUE(IsWindowsVersionOrGreater(5, 9, 9));
    EXPECT_FALSE(IsWindowsVersionOrGreater(static_cast<WORD>(system[0] + 1), 0, 0));
}

TEST(System, AgreesWithWindowsAboutTheUserAndTheMachine)
{
    EXPECT_EQ(IsUserAdmin(), IsUserAnAdmin() != FALSE);
    EXPECT_EQ(IsProcessElevated(), IsUserAnAdmin() != FALSE);
    {
        const test::Unelevated ordinary;
        EXPECT_FALSE(IsProcessElevated());
    }

    test::SetString(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName",
                    L"ComputerName", L"STUDIO");
    EXPECT_EQ(GetComputerNameString(), L"STUDIO");
}

TEST(System, NamesLanguagesInTheEnginesOwnWay)
{
    const std::pair<LANGID, const wchar_t*> cases[] = {
        {0x0804, L"CS"}, {0x0404, L"CT"}, {0x0C04, L"CT"}, {0x1404, L"CT"}, {0x7C04, L"CT"}, {0x0816, L"PO"},
        {0x0416, L"BR"}, {0x0809, L"EN"}, {0x040E, L"MA"}, {0x040B, L"SU"}, {0x0424, L"SL"}, {0x0427, L"EN"},
    };
    for (const auto& [language, code] : cases)
        EXPECT_STREQ(LangIdToLanguageCode(language), code) << language;
}

TEST(System, CutsTheProgramFromACommand)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"\"C:\\a b.exe\" %1", L"\"C:\\a b.exe\""},
        {L"'a b' c", L"'a b'"},
        {L"a.exe %1", L"a.exe "},
        {L"a.exe", L"a.exe"},
        {L"a b", L"a b"},
        {L"\"open", L""},
        {L"\"\" a", L""},
        {L"", L""},
    };
    for (const auto& [command, program] : cases)
        EXPECT_EQ(GetCommandExecutable(command), program) << command;
}

TEST(System, FindsTheProgramOfAFileType)
{
    HKEY classes = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Classes", &classes), ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, UniqueKey(classes).Get()), ERROR_SUCCESS);
    const ScopeExit restore([] { RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr); });
    test::SetString(HKEY_CURRENT_USER, L"Classes\\.art", L"", L"Artwork");
    test::SetString(HKEY_CURRENT_USER, L"Classes\\Artwork\\shell\\Open\\command", L"", L"\"C:\\a b.exe\" \"%1\"");

    EXPECT_EQ(GetAssociatedOpenCommand(L"art"), L"\"C:\\a b.exe\"");
    EXPECT_EQ(GetAssociatedOpenCommand(L".art"), L"\"C:\\a b.exe\"");
    EXPECT_EQ(GetAssociatedOpenCommand(L"other"), L"");
}

TEST(System, TheWaitCursorLastsForAScope)
{
    const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
    SetCursor(cross);
    {
        const WVKAWaitCursor wait;
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    }
    EXPECT_EQ(GetCursor(), cross);
}
