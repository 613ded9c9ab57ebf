// The name and the images of a re-skinned edition, from INIGetSkinDir.
#pragma once

#include "CString.h"

namespace VKAIntegration
{
struct IVKACore;
}

// Any thread may ask. While the folder of an image is not known, its path is empty.
class NVX_API WAppSkinSettingData
{
public:
    // Reads the name from "ApplicationOEMPrefSetting.Xml". Without a usable file the name is empty.
    WAppSkinSettingData();

    // A copy of the application's name in the user interface.
    CString GetAppUIName() const;

    // Gives the same name for the title bar, and answers whether there is one. The core is not used and may be null.
    bool GetAppUITitleBarName(VKAIntegration::IVKACore* core, CString& name) const;

    // Gives the skin's "AboutBackground.png", or else the application folder's, and answers whether it exists.
    bool GetAboutBoxBackgroundImagePath(CString& path) const;

    // Gives the skin's "APP_Fireball.png", or else its "APP_Fireball.tif", and answers whether it exists.
    bool GetFireBallImagePath(CString& path) const;

    // Gives the skin's "SplashScreen.bmp", and answers true whether or not it exists.
    bool GetSplashScreenImagePath(CString& path) const;

private:
    void ReadXml();

    CString m_appUIName;
};

namespace NvxUtils
{
// The process's one instance of a class. The library provides it for WAppSkinSettingData.
template <typename T>
class NVX_API Singleton
{
public:
    // The instance, which the library owns and makes on first use. Any thread may ask.
    static T& GetInstance();

    // Destroys the instance, which no thread may still be using. Whatever the flag says, the next GetInstance makes a
    // new one: that is how a changed skin or language is taken up.
    static void ReleaseInstance(bool final);
};
} // namespace NvxUtils

// NvxUtils::Singleton<WAppSkinSettingData>::GetInstance().
NVX_API WAppSkinSettingData& GetAppSkinSettingData();
