/*
 * Checks the functions that answer the suite's folders, mostly from one table of getters and
 * expected paths that several tests run through under different conditions. Installed and language
 * folders are derived from the registered configuration folder and are only looked up, while
 * folders for the user's or shared data are created when asked for. A successful answer is cached
 * and a failed one is not, and the language answers can be cleared. Further tests cover the first
 * filling of the user's configuration and the database folder, which can be chosen until its first
 * successful use.
 */
#include "tests/config/Product.h"

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

namespace
{
using Folders = Product;
using DatabaseFolder = RegisteredProduct;

enum class Kind
{
    // Lies in the suite's own tree and does not depend on the language; asking for it creates
    // nothing.
    Installed,
    // Lies below the current language folder; it is looked up like an installed one, but changes
    // once the cache has been cleared.
    Language,
    // Is created by the first successful call if it is missing.
    Created
};

// The paths are relative to the test's root, and At turns them into full ones. They end in a
// backslash because the getters answer that way, so callers can append a file name directly.
const struct
{
    CString (*get)();
    Kind kind;
    const wchar_t* path;
} kGetters[] = {
    {INIGetConfigDir, Kind::Installed, LR"(Suite\Config\)"},
    {INIGetInstallDir, Kind::Installed, LR"(Suite\)"},
    {INIGetAppDir, Kind::Installed, LR"(Suite\Draw\)"},
    {INIGetLanguageDir, Kind::Installed, LR"(Suite\Languages\)"},
    {INIGetProgramsDir, Kind::Installed, LR"(Suite\Programs64\)"},
    {INIGetDataDir, Kind::Installed, LR"(Suite\Data\)"},
    {INIGetColorDir, Kind::Installed, LR"(Suite\Color\)"},
    {INIGetUserDefaultWorkspaceDir, Kind::Installed, LR"(Suite\Config\Workspace\)"},
    {INIGetCustomDir, Kind::Installed, LR"(Suite\Custom Data\)"},
    {INIGetAppSamplesDir, Kind::Installed, LR"(Suite\Draw\Samples\)"},
    {INIGetFiltersDir, Kind::Installed, LR"(Suite\Filters64\)"},
    {INIGetPluginsDir, Kind::Installed, LR"(Suite\Plugins64\)"},
    {INIGetExtensionsDir, Kind::Installed, LR"(Suite\Extensions\)"},
    {INIGetMediaMgrDir, Kind::Installed, LR"(Suite\MediaFolders\)"},
    {INIGetAddonsDir, Kind::Installed, LR"(Suite\Programs64\Addons\)"},
    {INIGetScriptsDir, Kind::Installed, LR"(Suite\Scripts\)"},
    {INIGetFontsDir, Kind::Installed, LR"(Suite\Symbols\)"},
    {INIGetDBDir, Kind::Installed, LR"(Suite\Databases\)"},
    {INIGetDBVDir, Kind::Installed, LR"(Suite\Databases\V2\)"},
    {INIGetBootDefaultWorkspaceDir, Kind::Installed, LR"(Suite\Draw\Workspace\)"},
    {INIGetConnectDir, Kind::Installed, LR"(Suite\Connect64\)"},
    {INIGetWTDataDir, Kind::Installed, LR"(Suite\WritingTools\)"},
    {INIGetWTDir, Kind::Installed, LR"(Suite\WritingTools\bin64\)"},
    {INIGetLangRelDataDir, Kind::Language, LR"(Suite\Languages\EN\Data\)"},
    {INIGetLangRelAppDir, Kind::Language, LR"(Suite\Languages\EN\Draw\)"},
    {INIGetHelpFileAppDir, Kind::Language, LR"(Suite\Languages\EN\Help\Draw\)"},
    {INIGetLangRelCustomDir, Kind::Language, LR"(Suite\Languages\EN\Custom Data\)"},
    {INIGetLangRelConfigDir, Kind::Language, LR"(Suite\Languages\EN\Config\)"},
    {INIGetLangRelComponentDir, Kind::Language, LR"(Suite\Languages\EN\Components\)"},
    {INIGetLangRelProgDir, Kind::Language, LR"(Suite\Languages\EN\Programs\)"},
    {INIGetHelpFileDir, Kind::Language, LR"(Suite\Languages\EN\Help\)"},
    {INIGetSkinDir, Kind::Language, LR"(Suite\Languages\EN\Draw\Skin\)"},
    {INIGetTutorDir, Kind::Language, LR"(Suite\Languages\EN\Tutorials\)"},
    {INIGetLangRelTemplateDir, Kind::Language, LR"(Suite\Languages\EN\Custom Data\Templates\)"},
    {GetUserProfileNuvixDir, Kind::Created, LR"(AppData\Maker\)"},
    {GetUserProfileGraphicsDir, Kind::Created, LR"(AppData\Maker\Product\)"},
    {GetUserProfileAppDir, Kind::Created, LR"(AppData\Maker\Product\Draw\)"},
    {GetUserProfileCustomDir, Kind::Created, LR"(AppData\Maker\Product\Custom Data\)"},
    {GetUserProfileColorDir, Kind::Created, LR"(AppData\Maker\Product\Color\)"},
    {GetUserProfileSymbolsDir, Kind::Created, LR"(AppData\Maker\Product\Symbols\)"},
    {GetUserProfileFontsDir, Kind::Created, LR"(AppData\Maker\Product\Symbols\)"},
    {GetUserProfileWorkspaceDir, Kind::Created, LR"(AppData\Maker\Product\Draw\Workspace\)"},
    {GetUserProfileExtensionsUnpackedDir, Kind::Created, LR"(AppData\Maker\Product\Draw\ExtensionsUnpacked\)"},
    {GetUserProfileDuotonesDir, Kind::Created, LR"(AppData\Maker\Product\Custom Data\Duotone\)"},
    {GetUserProfileShearMapDir, Kind::Created, LR"(AppData\Maker\Product\Custom Data\Shearmap\)"},
    {GetUserProfileToneCurvesDir, Kind::Created, LR"(AppData\Maker\Product\Custom Data\Tonecrv\)"},
    {GetUserProfileUserDefDir, Kind::Created, LR"(AppData\Maker\Product\Custom Data\Userdef\)"},
    {GetUserProfileBrushTexturesDir, Kind::Created, LR"(AppData\Maker\Product\Custom Data\Brushtxr\)"},
    {GetUserProfileChannelMixerDir, Kind::Created, LR"(AppData\Maker\Product\Custom Data\ChannelMixer\)"},
    {GetUserProfileMeshWarpDir, Kind::Created, LR"(AppData\Maker\Product\Custom Data\MeshWarp\)"},
    {GetUserProfilePresetsDir, Kind::Created, LR"(AppData\Maker\Product\Draw\Presets\)"},
    {GetUserProfileBrushDir, Kind::Created, LR"(AppData\Maker\Product\Draw\Presets\Brush\)"},
    {GetUserProfileDropShadowsDir, Kind::Created, LR"(AppData\Maker\Product\Draw\Presets\Dropshadow\)"},
    {GetUserProfileFileNewDir, Kind::Created, LR"(AppData\Maker\Product\Draw\Presets\FileNew\)"},
    {GetUserProfileSkinDir, Kind::Created, LR"(AppData\Maker\Product\Draw\Skin\)"},
    {GetUserProfileToursDir, Kind::Created, LR"(AppData\Maker\Product\Draw\Tours\)"},
    {GetUserProfileConfigDir, Kind::Created, LR"(AppData\Maker\Product\Config\)"},
    {GetUserProfileNuvixDBDir, Kind::Created, LR"(AppData\Maker\Databases\)"},
    {GetUserProfileNuvixDBVDir, Kind::Created, LR"(AppData\Maker\Databases\V2.1\)"},
    {GetUserProfileNuvixDBFillsDir, Kind::Created, LR"(AppData\Maker\Databases\Fills V1.0\)"},
    {GetUserDocumentsNuvixDir, Kind::Created, LR"(Documents\Maker\)"},
    {GetUserDocumentsNuvixSuiteDir, Kind::Created, LR"(Documents\Maker\Mine\)"},
    {GetUserDocumentsWorkingDir, Kind::Created, LR"(Documents\Working Files\)"},
    {GetUserDocumentsNuvixSuiteFillsDir, Kind::Created, LR"(Documents\Maker\Mine\Fills\)"},
    {GetUserDocumentsNuvixSuiteFontsDir, Kind::Created, LR"(Documents\Maker\Mine\Fonts\)"},
    {GetUserDocumentsNuvixSuiteImageListsDir, Kind::Created, LR"(Documents\Maker\Mine\Image Lists\)"},
    {GetUserDocumentsNuvixSuiteFramesDir, Kind::Created, LR"(Documents\Maker\Mine\Photo Frames\)"},
    {GetUserDocumentsNuvixSuiteTemplatesDir, Kind::Created, LR"(Documents\Maker\Mine\Templates\)"},
    {GetUserDocumentsNuvixSuiteTraysDir, Kind::Created, LR"(Documents\Maker\Mine\Trays\)"},
    {GetPublicDocumentsNuvixDir, Kind::Created, LR"(PublicDocuments\Nuvix\)"},
    {GetPublicDocumentsNuvixContentDir, Kind::Created, LR"(PublicDocuments\Nuvix\Shared\)"},
    {GetPublicDocumentsNuvixSuiteImageListsDir, Kind::Created, LR"(PublicDocuments\Nuvix\Shared\Image Lists\)"},
    {GetPublicDocumentsNuvixSuiteFramesDir, Kind::Created, LR"(PublicDocuments\Nuvix\Shared\Photo Frames\)"},
    {GetPublicDocumentsNuvixSuiteFillsDir, Kind::Created, LR"(PublicDocuments\Nuvix\Shared\Fills\)"},
    {GetPublicDocumentsNuvixSuiteTemplatesDir, Kind::Created, LR"(PublicDocuments\Nuvix\Shared\Templates\)"},
    {GetPublicDocumentsNuvixSuiteTraysDir, Kind::Created, LR"(PublicDocuments\Nuvix\Shared\Trays\)"},
    {GetCommonProfileNuvixDir, Kind::Created, LR"(ProgramData\Maker\)"},
    {GetCommonProfileNuvixGraphicDir, Kind::Created, LR"(ProgramData\Maker\Product\)"},
};

// A set makes two snapshots comparable whatever order the directory iterator visits the entries
// in.
std::set<std::filesystem::path> EverythingOnDisk()
{
    return {std::filesystem::recursive_directory_iterator(test::Path()), {}};
}

TEST_F(Folders, EveryGetterAnswersItsFolderAndCreatesOnlyTheUsers)
{
    Register();
    for (const auto& getter : kGetters)
    {
        // Noted before the call, since an earlier row may have created the same folder or one
        // below it. For the other kinds the call must leave things as they were, whether the
        // folder exists or not.
        const bool wasThere = Has(getter.path);
        EXPECT_EQ(getter.get(), At(getter.path));
        EXPECT_EQ(Has(getter.path), wasThere || getter.kind == Kind::Created) << getter.path;
    }
    EXPECT_EQ(INIGetRegistryProductKey(), kProductKey);

    // Nothing is looked up or created a second time.
    SetConfigDir(L"Elsewhere\\Config");
    // With the configuration moved and the created folders deleted, an answer that was worked out
    // again would differ or bring a folder back.
    std::filesystem::remove_all(test::Path(L"AppData\\Maker"));
    for (const auto& getter : kGetters)
        EXPECT_EQ(getter.get(), At(getter.path));
    EXPECT_FALSE(Has(L"AppData\\Maker"));
}

TEST_F(Folders, WithoutAParentThereIsNoAnswerUntilThereIsOne)
{
    // These two need only the shell.
    const std::set independent = {GetUserDocumentsWorkingDir(), GetPublicDocumentsNuvixDir()};
    // Taken after the two calls above, which create their folders, so that a difference can come
    // only from the getters in the loop.
    const auto before = EverythingOnDisk();
    for (const auto& getter : kGetters)
        EXPECT_EQ(getter.get(), independent.contains(At(getter.path)) ? At(getter.path) : CString()) << getter.path;
    EXPECT_EQ(INIGetLangRelDir(), L"");
    EXPECT_EQ(EverythingOnDisk(), before);

    Register();
    // Two obstacles at once: without ConfigDir nothing installed can be found, and a file named
    // Maker prevents the folders below AppData. Those under Documents, PublicDocuments and
    // ProgramData must still be answered.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"ConfigDir");
    Write(L"AppData\\Maker", "a file in the way");
    for (const auto& getter : kGetters)
    {
        // Find returns 0 only if the path begins with AppData, so ProgramData is not counted as
        // blocked.
        const bool blocked = getter.kind != Kind::Created || CString(getter.path).Find(L"AppData") == 0;
        EXPECT_EQ(getter.get().IsEmpty(), blocked) << getter.path;
    }
    EXPECT_EQ(INIGetRegistryProductKey(), L"");

    // The dot and the trailing backslash must not show up in the answers, which are expected in
    // their plain form.
    SetConfigDir(L"Suite\\.\\Config\\");
    ASSERT_TRUE(DeleteFileW(At(L"AppData\\Maker")));
    // The failures above were not cached, so the same process gets complete answers as soon as the
    // obstacles are gone.
    for (const auto& getter : kGetters)
        EXPECT_EQ(getter.get(), At(getter.path));
}

TEST_F(Folders, TheLanguageChangesWhenItsCacheIsCleared)
{
    Register();
    // Fills the caches with the EN answers, without which the next checks would prove nothing.
    for (const auto& getter : kGetters)
        getter.get();

    UseLanguage(At(L"Suite\\Languages\\DE"));
    // The language folder itself follows the change at once, while the folders derived from it
    // keep their cached EN paths until the clearing.
    EXPECT_EQ(INIGetLangRelDir(), At(L"Suite\\Languages\\DE"));
    EXPECT_EQ(INIGetLangRelDataDir(), At(L"Suite\\Languages\\EN\\Data\\"));

    INIClearLangRelProgDirCache();
    for (const auto& getter : kGetters)
    {
        CString expected = getter.path;
        if (getter.kind == Kind::Language)
            expected.Replace(L"\\EN\\", L"\\DE\\");
        EXPECT_EQ(getter.get(), At(expected));
    }

    NvxConfig::InjectDependencies({});
    EXPECT_EQ(INIGetLangRelDir(), At(L"Suite\\Languages\\EN"));
    // A callback that returns 0 has failed, so the text it left behind is ignored and the
    // installed EN folder is used, just as with no callback at all.
    NvxConfig::InjectDependencies({[](CString& folder) { return folder = L"ignored", 0; }});
    EXPECT_EQ(INIGetLangRelDir(), At(L"Suite\\Languages\\EN"));
}

TEST_F(Folders, AnAnswerThatAClearingOvertookIsNotKept)
{
    // The callback plays the part of another thread. It settles on the old folder, then changes
    // the language and clears the cache before it returns. The running call may still answer the
    // old path, but storing it would undo the clearing, so the second call has to find the new
    // one.
    NvxConfig::InjectDependencies({[](CString& folder) {
        folder = L"D:\\Old";
        UseLanguage(L"D:\\New");
        INIClearLangRelProgDirCache();
        return 1;
    }});
    EXPECT_EQ(INIGetLangRelTemplateDir(), L"D:\\Old\\Custom Data\\Templates\\");
    EXPECT_EQ(INIGetLangRelTemplateDir(), L"D:\\New\\Custom Data\\Templates\\");
}

TEST_F(Folders, ReadingIsSafeWhileAnotherThreadClears)
{
    Register();
    // Both expected texts are fetched before any thread starts, so the readers only compare and
    // share nothing that is written except the counter.
    const CString skin = INIGetSkinDir();
    const CString databases = GetUserProfileNuvixDBVDir();
    std::atomic<int> wrong = 0;
    const auto read = [&](std::stop_token stop) {
        while (!stop.stop_requested())
            wrong += INIGetSkinDir() != skin || GetUserProfileNuvixDBVDir() != databases;
    };
    // Declared after the texts and the counter that the threads use: locals are destroyed in
    // reverse order, so the threads are stopped and joined before those go away.
    const std::jthread readers[] = {std::jthread(read), std::jthread(read)};
    for (int round = 0; round < 1000; ++round)
    {
        INIClearLangRelProgDirCache();
        // The empty text must leave the database folder as it is, since the readers go on
        // expecting the same path.
        SetUserProfileNuvixDBDir(L"");
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Folders, TheUsersConfigurationIsSeededWithWhatItLacks)
{
    Write(L"Suite\\Config\\nuvixapp.ini", "[Scanner]\r\nScanCloseDlgFlag=0\r\n");
    Write(L"Suite\\Config\\Workspace\\default.xml", "installed");
    Write(L"Suite\\Config\\nuvixprn.ini", "installed");
    // The user already has this file, so the installed one of the same name must not replace it;
    // the files that are missing are still copied, including those in subfolders.
    Write(L"AppData\\Maker\\Product\\Config\\nuvixprn.ini", "the user's");
    // A plain copy would take over the read-only attribute and leave the user with settings that
    // cannot be saved, hence the check on the last line.
    ASSERT_TRUE(SetFileAttributesW(At(L"Suite\\Config\\nuvixapp.ini"), FILE_ATTRIBUTE_READONLY));
    Register();

    EXPECT_EQ(INIInitCommonIniFile(), 1);
    EXPECT_TRUE(Has(L"Documents\\Maker\\Mine"));
    EXPECT_TRUE(Has(L"AppData\\Maker\\Product\\Config\\Workspace\\default.xml"));
    EXPECT_EQ(test::ReadBytes(INIGetNuvixPrnIniFile().GetString()), "the user's");
    // The installed file sets the flag to 0, so this also shows that the value arrives through the
    // copied file.
    EXPECT_EQ(INIGetScanCloseDlgFlag(), 0);
    EXPECT_FALSE(GetFileAttributesW(INIGetCommonIniFile()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(Folders, AConfigurationThatHasItsIniFileIsNotSeeded)
{
    Write(L"Suite\\Config\\other.ini", "installed");
    // The presence of nuvixapp.ini alone decides. Even without content it marks the folder as set
    // up, and other.ini is not brought in.
    Write(L"AppData\\Maker\\Product\\Config\\nuvixapp.ini", "");
    Register();
    EXPECT_FALSE(test::Exists((GetUserProfileConfigDir() + L"other.ini").GetString()));
}

TEST_F(DatabaseFolder, FollowsThePreferenceUntilItIsSettled)
{
    CBoxPrefManager& preferences = CBoxPrefManager::GetInstance();
    const CString key = L"Databases/NuvixDBDirOverride";
    // A preference has to be a known one before it can be set.
    EXPECT_FALSE(preferences.SetValue(L"Databases/Unknown", L"x"));

    // A folder cannot be created below a plain file, so this preference gives no database folder.
    // The failure does not settle the matter, and the next preference is still followed.
    Write(L"File", "");
    ASSERT_TRUE(preferences.SetValue(key, At(L"File\\Below")));
    EXPECT_EQ(GetUserProfileNuvixDBDir(), L"");
    EXPECT_EQ(GetUserProfileNuvixDBDirHash(), L"d41d8cd9-8f00-b204-e980-0998ecf8427e");

    preferences.SetValue(key, At(L"Preferred\\Old\\..\\New"));
    // The path is resolved before use: Preferred\Old\..\New becomes Preferred\New, with V2.1
    // created below it. This first success fixes the folder.
    EXPECT_EQ(GetUserProfileNuvixDBVDir(), At(L"Preferred\\New\\V2.1\\"));

    preferences.SetValue(key, At(L"Later"));
    ASSERT_TRUE(RemoveDirectoryW(At(L"Preferred\\New\\V2.1")));
    // Neither the later preference nor the setter moves a folder that is already in use. V2.1,
    // deleted just before, is nevertheless back after these two calls.
    SetUserProfileNuvixDBDir(At(L"TooLate"));
    EXPECT_EQ(GetUserProfileNuvixDBDir(), At(L"Preferred\\New\\"));
    EXPECT_TRUE(Has(L"Preferred\\New\\V2.1"));
}

TEST_F(DatabaseFolder, CanBeSetBeforeItsFirstUseAndIsHashedInLowerCase)
{
    SetUserProfileNuvixDBDir(L"C:\\SANDBOX\\Shared Databases");
    // The setter alone has created the folder and its V2.1, before any getter is called. The
    // different case does not matter to the file system, while the getter below keeps the capitals
    // it was given.
    EXPECT_TRUE(test::Exists(L"C:\\sandbox\\Shared Databases\\V2.1"));
    EXPECT_EQ(GetUserProfileNuvixDBFillsDir(), L"C:\\SANDBOX\\Shared Databases\\Fills V1.0\\");
    EXPECT_EQ(GetUserProfileNuvixDBDirHash(), L"a5fa5b56-de96-a9aa-24d1-10c9c7ed5458");
}
} // namespace
