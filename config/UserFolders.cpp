#include "config/BoxIDImpl.h"
#include "config/IniFiles.h"
#include "config/PathCacheSlot.h"
#include "config/Registration.h"
#include "imports/SystemIOFS.h"
#include "NvxFolders.h"

using namespace SystemIOFS;

namespace
{
std::optional<CString> BoxFolderName(WBoxIDImpl::Field field)
{
    const wchar_t* name = WBoxIDImpl::Instance().Find(field);
    return name ? std::optional<CString>(name) : std::nullopt;
}

std::optional<CString> UserPathName() { return BoxFolderName(&WBoxIDImpl::Identity::userPathDir); }
std::optional<CString> UserProductName() { return BoxFolderName(&WBoxIDImpl::Identity::userProductDir); }
std::optional<CString> UserContentName() { return BoxFolderName(&WBoxIDImpl::Identity::userContentDir); }
std::optional<CString> InstalledContentName() { return BoxFolderName(&WBoxIDImpl::Identity::installedContentDir); }
} // namespace

CString GetUserProfileConfigDir()
{
    return g_slotOf<GetUserProfileConfigDir>.Get([] {
        std::optional<CString> folder = AsCreatedFolder(FolderLeaf(L"Config").Below(GetUserProfileGraphicsDir));
        if (folder && !File::Exists(Path::Combine(*folder, kCommonIniFile)))
            Folder::Copy(INIGetConfigDir(), *folder, false);
        return folder;
    });
}

// clang-format off
CString GetUserProfileNuvixDir()
    { return Created<GetUserProfileNuvixDir>(Path::GetAppDataFolder, UserPathName); }
CString GetUserProfileGraphicsDir()
    { return Created<GetUserProfileGraphicsDir>(GetUserProfileNuvixDir, UserProductName); }
CString GetUserProfileAppDir()
    { return Created<GetUserProfileAppDir>(GetUserProfileGraphicsDir, ApplicationFolderName); }
CString GetUserProfileCustomDir()
    { return Created<GetUserProfileCustomDir>(GetUserProfileGraphicsDir, L"Custom Data"); }
CString GetUserProfileColorDir()
    { return Created<GetUserProfileColorDir>(GetUserProfileGraphicsDir, L"Color"); }
CString GetUserProfileSymbolsDir()
    { return Created<GetUserProfileSymbolsDir>(GetUserProfileGraphicsDir, L"Symbols"); }
CString GetUserProfileFontsDir()
    { return Created<GetUserProfileFontsDir>(GetUserProfileGraphicsDir, L"Symbols"); }
CString GetUserProfileWorkspaceDir()
    { return Created<GetUserProfileWorkspaceDir>(GetUserProfileAppDir, L"Workspace"); }
CString GetUserProfileExtensionsUnpackedDir()
    { return Created<GetUserProfileExtensionsUnpackedDir>(GetUserProfileAppDir, L"ExtensionsUnpacked"); }
CString GetUserProfileDuotonesDir()
    { return Created<GetUserProfileDuotonesDir>(GetUserProfileCustomDir, L"Duotone"); }
CString GetUserProfileShearMapDir()
    { return Created<GetUserProfileShearMapDir>(GetUserProfileCustomDir, L"Shearmap"); }
CString GetUserProfileToneCurvesDir()
    { return Created<GetUserProfileToneCurvesDir>(GetUserProfileCustomDir, L"Tonecrv"); }
CString GetUserProfileUserDefDir()
    { return Created<GetUserProfileUserDefDir>(GetUserProfileCustomDir, L"Userdef"); }
CString GetUserProfileBrushTexturesDir()
    { return Created<GetUserProfileBrushTexturesDir>(GetUserProfileCustomDir, L"Brushtxr"); }
CString GetUserProfileChannelMixerDir()
    { return Created<GetUserProfileChannelMixerDir>(GetUserProfileCustomDir, L"ChannelMixer"); }
CString GetUserProfileMeshWarpDir()
    { return Created<GetUserProfileMeshWarpDir>(GetUserProfileCustomDir, L"MeshWarp"); }
CString GetUserProfilePresetsDir()
    { return Created<GetUserProfilePresetsDir>(GetUserProfileAppDir, L"Presets"); }
CString GetUserProfileBrushDir()
    { return Created<GetUserProfileBrushDir>(GetUserProfilePresetsDir, L"Brush"); }
CString GetUserProfileDropShadowsDir()
    { return Created<GetUserProfileDropShadowsDir>(GetUserProfilePresetsDir, L"Dropshadow"); }
CString GetUserProfileFileNewDir()
    { return Created<GetUserProfileFileNewDir>(GetUserProfilePresetsDir, L"FileNew"); }
CString GetUserProfileSkinDir()
    { return Created<GetUserProfileSkinDir>(GetUserProfileAppDir, L"Skin"); }
CString GetUserProfileToursDir()
    { return Created<GetUserProfileToursDir>(GetUserProfileAppDir, L"Tours"); }

CString GetUserDocumentsNuvixDir()
    { return Created<GetUserDocumentsNuvixDir>(Path::GetDocumentsFolder, UserPathName); }
CString GetUserDocumentsNuvixSuiteDir()
    { return Created<GetUserDocumentsNuvixSuiteDir>(GetUserDocumentsNuvixDir, UserContentName); }
CString GetUserDocumentsWorkingDir()
    { return Created<GetUserDocumentsWorkingDir>(Path::GetDocumentsFolder, L"Working Files"); }
CString GetUserDocumentsNuvixSuiteFillsDir()
    { return Created<GetUserDocumentsNuvixSuiteFillsDir>(GetUserDocumentsNuvixSuiteDir, L"Fills"); }
CString GetUserDocumentsNuvixSuiteFontsDir()
    { return Created<GetUserDocumentsNuvixSuiteFontsDir>(GetUserDocumentsNuvixSuiteDir, L"Fonts"); }
CString GetUserDocumentsNuvixSuiteImageListsDir()
    { return Created<GetUserDocumentsNuvixSuiteImageListsDir>(GetUserDocumentsNuvixSuiteDir, L"Image Lists"); }
CString GetUserDocumentsNuvixSuiteFramesDir()
    { return Created<GetUserDocumentsNuvixSuiteFramesDir>(GetUserDocumentsNuvixSuiteDir, L"Photo Frames"); }
CString GetUserDocumentsNuvixSuiteTemplatesDir()
    { return Created<GetUserDocumentsNuvixSuiteTemplatesDir>(GetUserDocumentsNuvixSuiteDir, L"Templates"); }
CString GetUserDocumentsNuvixSuiteTraysDir()
    { return Created<GetUserDocumentsNuvixSuiteTraysDir>(GetUserDocumentsNuvixSuiteDir, L"Trays"); }

CString GetPublicDocumentsNuvixDir()
    { return Created<GetPublicDocumentsNuvixDir>(Path::GetCommonDocumentsFolder, L"Nuvix"); }
CString GetPublicDocumentsNuvixContentDir()
    { return Created<GetPublicDocumentsNuvixContentDir>(GetPublicDocumentsNuvixDir, InstalledContentName); }
CString GetPublicDocumentsNuvixSuiteImageListsDir()
    { return Created<GetPublicDocumentsNuvixSuiteImageListsDir>(GetPublicDocumentsNuvixContentDir, L"Image Lists"); }
CString GetPublicDocumentsNuvixSuiteFramesDir()
    { return Created<GetPublicDocumentsNuvixSuiteFramesDir>(GetPublicDocumentsNuvixContentDir, L"Photo Frames"); }
CString GetPublicDocumentsNuvixSuiteFillsDir()
    { return Created<GetPublicDocumentsNuvixSuiteFillsDir>(GetPublicDocumentsNuvixContentDir, L"Fills"); }
CString GetPublicDocumentsNuvixSuiteTemplatesDir()
    { return Created<GetPublicDocumentsNuvixSuiteTemplatesDir>(GetPublicDocumentsNuvixContentDir, L"Templates"); }
CString GetPublicDocumentsNuvixSuiteTraysDir()
    { return Created<GetPublicDocumentsNuvixSuiteTraysDir>(GetPublicDocumentsNuvixContentDir, L"Trays"); }

CString GetCommonProfileNuvixDir()
    { return Created<GetCommonProfileNuvixDir>(Path::GetCommonAppDataFolder, UserPathName); }
CString GetCommonProfileNuvixGraphicDir()
    { return Created<GetCommonProfileNuvixGraphicDir>(GetCommonProfileNuvixDir, UserProductName); }
// clang-format on
