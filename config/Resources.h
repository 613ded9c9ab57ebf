#pragma once

#include "imports/ThreadLock.h"
#include "NvxApplicationInfo.h"

class Resources final : public IResources
{
public:
    const wchar_t* GetVersionTextB(bool full) override;
    const wchar_t* GetVersionTextA(bool full) override;
    CString GetUpdateLevelText() override;

private:
    struct VersionTexts
    {
        CString brief;
        CString full;
    };
    using GetNumbers = void (IAppStartupInit::*)(int&, int&, int&, int&) const;

    const wchar_t* VersionText(VersionTexts& texts, GetNumbers getNumbers, bool full);

    NvxUtils::ThreadLock m_lock;
    VersionTexts m_versionB;
    VersionTexts m_versionA;
};
