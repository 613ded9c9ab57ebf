#include "imports/NvxXml.h"
#include "imports/Singleton.h"
#include "imports/SystemIOFS.h"
#include "NvxFolders.h"
#include "NvxSkin.h"

using namespace SystemIOFS;

template class NvxUtils::Singleton<WAppSkinSettingData>;

namespace
{
bool LookFor(const CString& folder, const wchar_t* name, CString& path)
{
    path = Path::Within(folder, name);
    return Path::Exists(path);
}
} // namespace

WAppSkinSettingData::WAppSkinSettingData() { ReadXml(); }

void WAppSkinSettingData::ReadXml()
{
    try
    {
        CString path;
        if (!LookFor(INIGetSkinDir(), L"ApplicationOEMPrefSetting.Xml", path))
            return;

        WXmlDoc document(false);
        if (document.Load(path))
            m_appUIName = document.GetRootNode().GetNode(WXPath(L"NuvixUIName")).Value().GetString();
    }
    catch (...)
    {
        // An application runs well enough without its skin.
    }
}

CString WAppSkinSettingData::GetAppUIName() const { return m_appUIName; }

bool WAppSkinSettingData::GetAppUITitleBarName(VKAIntegration::IVKACore*, CString& name) const
{
    name = m_appUIName;
    return !name.IsEmpty();
}

bool WAppSkinSettingData::GetAboutBoxBackgroundImagePath(CString& path) const
{
    constexpr wchar_t kImage[] = L"AboutBackground.png";
    return LookFor(INIGetSkinDir(), kImage, path) || LookFor(INIGetAppDir(), kImage, path);
}

bool WAppSkinSettingData::GetFireBallImagePath(CString& path) const
{
    const CString skin = INIGetSkinDir();
    return LookFor(skin, L"APP_Fireball.png", path) || LookFor(skin, L"APP_Fireball.tif", path);
}

bool WAppSkinSettingData::GetSplashScreenImagePath(CString& path) const
{
    path = Path::Within(INIGetSkinDir(), L"SplashScreen.bmp");
    return true;
}

WAppSkinSettingData& GetAppSkinSettingData() { return NvxUtils::Singleton<WAppSkinSettingData>::GetInstance(); }
