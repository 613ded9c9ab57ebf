#include "tests/config/Product.h"

#include <filesystem>

namespace
{
using UnknownProduct = Product;
using Settings = RegisteredProduct;
using Skin = RegisteredProduct;

const std::wstring kSkin = L"Suite\\Languages\\EN\\Draw\\Skin\\";
const std::wstring kComponentKey = std::wstring(kProductKey) + L"\\MasterComponentList\\KT.Import3D";
constexpr wchar_t kUserIni[] = L"AppData\\Maker\\Product\\Config\\nuvixapp.ini";

void WriteSkinName(const std::wstring& folder, const std::string& name)
{
    Write(folder + L"ApplicationOEMPrefSetting.Xml", "<Any><NuvixUIName>" + name + "</NuvixUIName></Any>");
}

void Register3DApplication()
{
    test::SetString(HKEY_LOCAL_MACHINE, kComponentKey, L"3DAppHKLM", L"SOFTWARE\\Modeller");
    test::SetString(HKEY_LOCAL_MACHINE, kComponentKey, L"3DAppWindowName", L"Modeller");
    test::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Modeller", L"ApplicationPath", test::Path(L"3D\\model.exe"));
}

std::vector<std::filesystem::path> UserDocuments()
{
    return {std::filesystem::directory_iterator(test::Path(L"Documents\\Maker")), {}};
}

TEST_F(UnknownProduct, ReadsGiveTheDefaultsWritesFailAndTheWorkingFolderIsLeftAlone)
{
    Write(L"nuvixapp.ini", "[Scanner]\r\nScanCloseDlgFlag=0\r\n");
    Write(L"AboutBackground.png", "");
    WriteSkinName(L"", "Stray");

    wchar_t unit[] = L"stale";
    int size = ARRAYSIZE(unit);
    EXPECT_EQ(INIGetCommonIniFile(), L"");
    EXPECT_EQ(INIGetScanCloseDlgFlag(), 1);
    EXPECT_EQ(INIGetMaxNoOfCustomUnit(), 32);
    EXPECT_EQ(INIGetCustomUnit(0, unit, &size), 0);
    EXPECT_STREQ(unit, L"");
    EXPECT_EQ(INIWriteScanCloseDlgFlag(1), 0);
    EXPECT_EQ(INISetCustomUnit(0, L"x"), 0);
    EXPECT_EQ(INIGetApplicationPath(L"[AddonsDir]/x.exe"), L"");

    CString image;
    EXPECT_EQ(GetAppSkinSettingData().GetAppUIName(), L"");
    EXPECT_FALSE(GetAppSkinSettingData().GetAboutBoxBackgroundImagePath(image));
}

TEST_F(Settings, AreReadFromTheUsersIniFile)
{
    EXPECT_EQ(INIGetCommonIniFile(), At(kUserIni));
    EXPECT_EQ(INIGetScanCloseDlgFlag(), 1);
    EXPECT_EQ(INIGetMaxNoOfCustomUnit(), 32);
    EXPECT_EQ(INIGetNetworkWorkspaceDir(), L"");

    Write(kUserIni, "[Config]\r\nNetworkWorkspaceDir=\\\\server\\share\r\n[Scanner]\r\nScanCloseDlgFlag=5\r\n"
                    "[Custom Unit(s)]\r\nMaxNoOfCustomUnits=4\r\nCustomUnit3=furlong\r\n");
    EXPECT_EQ(INIGetNetworkWorkspaceDir(), L"\\\\server\\share");
    EXPECT_EQ(INIGetScanCloseDlgFlag(), 1);
    EXPECT_EQ(INIGetMaxNoOfCustomUnit(), 4);

    const struct
    {
        int size, copied;
        const wchar_t* text;
    } cases[] = {
        {10, 7, L"furlong"},
        {4, 3, L"fur"},
        {0, 0, L"unchanged"},
        {-1, 0, L"unchanged"},
    };
    for (auto c : cases)
    {
        wchar_t unit[] = L"unchanged";
        EXPECT_EQ(INIGetCustomUnit(3, unit, &c.size), c.copied);
        EXPECT_STREQ(unit, c.text);
    }
}

TEST_F(Settings, AreWrittenToIt)
{
    EXPECT_NE(INIWriteScanCloseDlgFlag(-2), 0);
    EXPECT_NE(INISetCustomUnit(12, L"ell"), 0);
    EXPECT_EQ(test::ReadBytes(test::Path(kUserIni)),
              "[Scanner]\r\nScanCloseDlgFlag=-2\r\n[Custom Unit(s)]\r\nCustomUnit12=ell\r\n");
}

TEST_F(Settings, AUnicodeIniFileIsCreatedOnlyWhereThereIsNone)
{
    std::string expected = "\xFF\xFE";
    for (const char c : std::string_view("; Please do not remove! This line is required by Winnt4.\r\n\r\n"))
        expected += {c, '\0'};
    EXPECT_EQ(UTLCreateUnicodeIniFile(At(L"new.ini")), 1);
    EXPECT_EQ(test::ReadBytes(test::Path(L"new.ini")), expected);

    Write(L"old.ini", "old");
    EXPECT_EQ(UTLCreateUnicodeIniFile(At(L"old.ini")), 1);
    EXPECT_EQ(test::ReadBytes(test::Path(L"old.ini")), "old");

    EXPECT_EQ(UTLCreateUnicodeIniFile(At(L"missing\\new.ini")), 0);
    EXPECT_EQ(UTLCreateUnicodeIniFile(nullptr), 0);
}

TEST_F(Settings, TheSamplesGetOneShortcutWhateverTheUserCallsIt)
{
    SetStrings("a341ce59-6a27-4b18-b468-73644d244eaf = %1 Samples");
    WriteSkinName(kSkin, "Draw Pro");
    INIEnsureUserDocFilesExist();
    EXPECT_FALSE(Has(L"Documents\\Maker"));

    Write(L"Suite\\Draw\\Samples\\one.nvx", "");
    Write(L"Documents\\Maker\\Unrelated\\two.nvx", "");
    INIEnsureUserDocFilesExist();
    INIEnsureUserDocFilesExist();
    EXPECT_TRUE(Has(L"Documents\\Maker\\Draw Pro Samples\\target.lnk"));
    EXPECT_EQ(UserDocuments().size(), 2u);

    ASSERT_TRUE(MoveFileW(At(L"Documents\\Maker\\Draw Pro Samples"), At(L"Documents\\Maker\\Renamed")));
    INIEnsureUserDocFilesExist();
    EXPECT_EQ(UserDocuments().size(), 2u);
}

TEST_F(Settings, OnlyTheAddonKeysAreResolved)
{
    for (const wchar_t* path :
         {L"[addonsdir]/Tools/x.exe", L"[KTAppAddonsDir]Tools\\x.exe", L"[PixoriaAddonsDir]\\Tools/x.exe"})
        EXPECT_EQ(INIGetApplicationPath(path), At(L"Suite\\Programs64\\Addons\\Tools\\x.exe"));
    for (const wchar_t* path : {L"[Other]/x.exe", L"[AddonsDir/x.exe", L"a/[AddonsDir]/x.exe", L""})
        EXPECT_EQ(INIGetApplicationPath(path), path);
}

TEST_F(UnknownProduct, FindsThe3DApplicationOnceItIsKnown)
{
    Register3DApplication();
    Write(L"3D\\model.exe", "");
    Write(L"3D\\Hoops\\xvl3dpdf.exe", "");
    EXPECT_EQ(INIGet3DAppXvl2PdfConverter() + INIGet3DAppPath() + INIGet3DAppWindowName(), L"");

    Register();
    EXPECT_EQ(INIGet3DAppPath(), At(L"3D\\model.exe"));
    EXPECT_EQ(INIGet3DAppWindowName(), L"Modeller");
    EXPECT_EQ(INIGet3DAppXvl2PdfConverter(), At(L"3D\\Hoops\\xvl3dpdf.exe"));
}

TEST_F(Settings, A3DApplicationThatIsMissingOrBadlyRegisteredStaysMissing)
{
    Register3DApplication();
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, kComponentKey.c_str(), L"3DAppWindowName", REG_SZ, L"Unterminated", 8);
    EXPECT_EQ(INIGet3DAppXvl2PdfConverter() + INIGet3DAppPath() + INIGet3DAppWindowName(), L"");

    Register3DApplication();
    Write(L"3D\\model.exe", "");
    EXPECT_EQ(INIGet3DAppPath() + INIGet3DAppWindowName(), L"");
}

TEST_F(Skin, TheNameIsReadOncePerInstance)
{
    CString name = L"stale";
    EXPECT_FALSE(GetAppSkinSettingData().GetAppUITitleBarName(nullptr, name));
    EXPECT_EQ(name, L"");

    WriteSkinName(kSkin, "<broken");
    EXPECT_EQ(WAppSkinSettingData().GetAppUIName(), L"");

    WriteSkinName(kSkin, "Draw &amp; Paint");
    EXPECT_EQ(GetAppSkinSettingData().GetAppUIName(), L"");
    NvxUtils::Singleton<WAppSkinSettingData>::ReleaseInstance(true);
    EXPECT_TRUE(NvxUtils::Singleton<WAppSkinSettingData>::GetInstance().GetAppUITitleBarName(nullptr, name));
    EXPECT_EQ(name, L"Draw & Paint");
}

TEST_F(Skin, MayBeAskedForWhileItIsBeingRead)
{
    // As a window of the host may do while a message box is up.
    WriteSkinName(kSkin, "Draw Pro");
    const WAppSkinSettingData* inner = nullptr;
    NvxConfig::InjectDependencies({[&](CString&) {
        NvxConfig::InjectDependencies({});
        inner = &GetAppSkinSettingData();
        return 0;
    }});
    const WAppSkinSettingData& outer = GetAppSkinSettingData();
    EXPECT_EQ(&outer, inner);
    EXPECT_EQ(outer.GetAppUIName(), L"Draw Pro");
}

TEST_F(Skin, AnImageIsTheFirstThatExistsOrTheLastTried)
{
    const struct
    {
        bool (WAppSkinSettingData::*get)(CString&) const;
        std::wstring first, second;
    } cases[] = {
        {&WAppSkinSettingData::GetAboutBoxBackgroundImagePath, kSkin + L"AboutBackground.png",
         L"Suite\\Draw\\AboutBackground.png"},
        {&WAppSkinSettingData::GetFireBallImagePath, kSkin + L"APP_Fireball.png", kSkin + L"APP_Fireball.tif"},
    };
    const WAppSkinSettingData skin;
    CString path;
    for (const auto& c : cases)
    {
        EXPECT_FALSE((skin.*c.get)(path));
        EXPECT_EQ(path, At(c.second));
        for (const std::wstring& file : {c.second, c.first})
        {
            Write(file, "");
            EXPECT_TRUE((skin.*c.get)(path));
            EXPECT_EQ(path, At(file));
        }
    }
    EXPECT_TRUE(skin.GetSplashScreenImagePath(path));
    EXPECT_EQ(path, At(kSkin + L"SplashScreen.bmp"));
}
} // namespace
