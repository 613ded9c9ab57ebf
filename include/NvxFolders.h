// Where the suite's folders are.
//
// Unless it says otherwise, a getter answers an absolute path with a final backslash, as the caller's own copy. It
// works the path out once and keeps it for the life of the process. Any thread may ask.
//
// A getter that cannot answer yet gives the empty path, creates and keeps nothing, and tries again when it is next
// asked. That is so before a start-up object is registered, while the box identity or "ConfigDir" cannot be read, and
// while a folder cannot be created.
//
// Below, <application> is IAppStartupInit::GetApplicationFolderName, and the other names in brackets are WBoxID's.
#pragma once

#include "CString.h"

// The product's key under HKEY_LOCAL_MACHINE, without a final backslash. Empty until it is found to hold "ConfigDir".
NVX_API CString INIGetRegistryProductKey();

// The installation's configuration folder, which that value names, and "Workspace" in it.
NVX_API CString INIGetConfigDir();
NVX_API CString INIGetUserDefaultWorkspaceDir();

// The installation folder, which is the parent of the configuration folder.
NVX_API CString INIGetInstallDir();

// In the installation folder. These are never created.
NVX_API CString INIGetAppDir();                  // <application>
NVX_API CString INIGetLanguageDir();             // Languages
NVX_API CString INIGetProgramsDir();             // Programs64
NVX_API CString INIGetDataDir();                 // Data
NVX_API CString INIGetColorDir();                // Color
NVX_API CString INIGetCustomDir();               // Custom Data
NVX_API CString INIGetAppSamplesDir();           // <application>\Samples
NVX_API CString INIGetFiltersDir();              // Filters64
NVX_API CString INIGetPluginsDir();              // Plugins64
NVX_API CString INIGetExtensionsDir();           // Extensions
NVX_API CString INIGetMediaMgrDir();             // MediaFolders
NVX_API CString INIGetAddonsDir();               // Programs64\Addons
NVX_API CString INIGetScriptsDir();              // Scripts
NVX_API CString INIGetFontsDir();                // Symbols
NVX_API CString INIGetDBDir();                   // Databases
NVX_API CString INIGetDBVDir();                  // Databases\V2
NVX_API CString INIGetBootDefaultWorkspaceDir(); // <application>\Workspace
NVX_API CString INIGetConnectDir();              // Connect64
NVX_API CString INIGetWTDataDir();               // WritingTools
NVX_API CString INIGetWTDir();                   // WritingTools\bin64

// The folder of the user's language: the injected provider's answer as it stands, or else "EN" in INIGetLanguageDir,
// without a final backslash. It is worked out anew on every call.
NVX_API CString INIGetLangRelDir();

// In the language's folder. These are never created.
NVX_API CString INIGetLangRelDataDir();      // Data
NVX_API CString INIGetLangRelAppDir();       // <application>
NVX_API CString INIGetHelpFileAppDir();      // Help\<application>
NVX_API CString INIGetLangRelCustomDir();    // Custom Data
NVX_API CString INIGetLangRelConfigDir();    // Config
NVX_API CString INIGetLangRelComponentDir(); // Components
NVX_API CString INIGetLangRelProgDir();      // Programs
NVX_API CString INIGetHelpFileDir();         // Help
NVX_API CString INIGetSkinDir();             // <application>\Skin
NVX_API CString INIGetTutorDir();            // Tutorials
NVX_API CString INIGetLangRelTemplateDir();  // Custom Data\Templates

// Forgets the folders of the group above, so that they follow a change of language. Any thread may call it.
NVX_API void INIClearLangRelProgDirCache();

// From here on, a getter creates its folder the first time that it answers.

// In the user's roaming application data.
NVX_API CString GetUserProfileNuvixDir();    // <UserPathDir>
NVX_API CString GetUserProfileGraphicsDir(); // <UserPathDir>\<UserProductDir>

// In GetUserProfileGraphicsDir.
NVX_API CString GetUserProfileAppDir();                // <application>
NVX_API CString GetUserProfileCustomDir();             // Custom Data
NVX_API CString GetUserProfileColorDir();              // Color
NVX_API CString GetUserProfileSymbolsDir();            // Symbols
NVX_API CString GetUserProfileFontsDir();              // Symbols
NVX_API CString GetUserProfileWorkspaceDir();          // <application>\Workspace
NVX_API CString GetUserProfileExtensionsUnpackedDir(); // <application>\ExtensionsUnpacked
NVX_API CString GetUserProfileDuotonesDir();           // Custom Data\Duotone
NVX_API CString GetUserProfileShearMapDir();           // Custom Data\Shearmap
NVX_API CString GetUserProfileToneCurvesDir();         // Custom Data\Tonecrv
NVX_API CString GetUserProfileUserDefDir();            // Custom Data\Userdef
NVX_API CString GetUserProfileBrushTexturesDir();      // Custom Data\Brushtxr
NVX_API CString GetUserProfileChannelMixerDir();       // Custom Data\ChannelMixer
NVX_API CString GetUserProfileMeshWarpDir();           // Custom Data\MeshWarp
NVX_API CString GetUserProfilePresetsDir();            // <application>\Presets
NVX_API CString GetUserProfileBrushDir();              // <application>\Presets\Brush
NVX_API CString GetUserProfileDropShadowsDir();        // <application>\Presets\Dropshadow
NVX_API CString GetUserProfileFileNewDir();            // <application>\Presets\FileNew
NVX_API CString GetUserProfileSkinDir();               // <application>\Skin
NVX_API CString GetUserProfileToursDir();              // <application>\Tours

// "Config" in GetUserProfileGraphicsDir. When it has no "nuvixapp.ini", it is first given a copy of whatever it lacks
// of INIGetConfigDir.
NVX_API CString GetUserProfileConfigDir();

// In the user's documents.
NVX_API CString GetUserDocumentsNuvixDir();      // <UserPathDir>
NVX_API CString GetUserDocumentsNuvixSuiteDir(); // <UserPathDir>\<UserContentDir>
NVX_API CString GetUserDocumentsWorkingDir();    // Working Files

// In GetUserDocumentsNuvixSuiteDir.
NVX_API CString GetUserDocumentsNuvixSuiteFillsDir();      // Fills
NVX_API CString GetUserDocumentsNuvixSuiteFontsDir();      // Fonts
NVX_API CString GetUserDocumentsNuvixSuiteImageListsDir(); // Image Lists
NVX_API CString GetUserDocumentsNuvixSuiteFramesDir();     // Photo Frames
NVX_API CString GetUserDocumentsNuvixSuiteTemplatesDir();  // Templates
NVX_API CString GetUserDocumentsNuvixSuiteTraysDir();      // Trays

// In the public documents.
NVX_API CString GetPublicDocumentsNuvixDir();        // Nuvix
NVX_API CString GetPublicDocumentsNuvixContentDir(); // Nuvix\<InstalledContentDir>

// In GetPublicDocumentsNuvixContentDir.
NVX_API CString GetPublicDocumentsNuvixSuiteImageListsDir(); // Image Lists
NVX_API CString GetPublicDocumentsNuvixSuiteFramesDir();     // Photo Frames
NVX_API CString GetPublicDocumentsNuvixSuiteFillsDir();      // Fills
NVX_API CString GetPublicDocumentsNuvixSuiteTemplatesDir();  // Templates
NVX_API CString GetPublicDocumentsNuvixSuiteTraysDir();      // Trays

// In the application data of all users.
NVX_API CString GetCommonProfileNuvixDir();        // <UserPathDir>
NVX_API CString GetCommonProfileNuvixGraphicDir(); // <UserPathDir>\<UserProductDir>

// The user's database folder: the one given to SetUserProfileNuvixDBDir, or else that of the preference
// "Databases/NuvixDBDirOverride", or else "Databases" in GetUserProfileNuvixDir.
NVX_API CString GetUserProfileNuvixDBDir();

// In the database folder.
NVX_API CString GetUserProfileNuvixDBVDir();     // V2.1
NVX_API CString GetUserProfileNuvixDBFillsDir(); // Fills V1.0

// Creates the folder and makes it the database folder, unless that has been settled already. Either way, "V2.1" is
// created anew in the folder in force. Any thread may call it.
NVX_API void SetUserProfileNuvixDBDir(const CString& folder);

// A name of 36 characters for the database folder: the MD5 digest of its lower-cased path in UTF-16LE.
NVX_API CString GetUserProfileNuvixDBDirHash();
