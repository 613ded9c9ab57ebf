#pragma once

#include "dimsgux/engine/HostCall.h"
#include "interfaces/IVKACore.h"
#include "VKAIntegration.h"

namespace VKAIntegration
{
// The host's view of an engine's cores, which it does not own. The cores throw nothing, so this only forwards.
//
// While a window is shown the host may end this wrapper: nothing here touches it once the core has been called.
class RealVKACore final : public IVKACore
{
public:
    RealVKACore(CMessagingSystem& engine, ::IVKACore& core) noexcept : m_engine(engine), m_core(core) {}

    bool AddSecondaryCore(const wchar_t* key, const wchar_t* installFolder, const wchar_t* dataFileName,
                          const wchar_t* languageFolder, const wchar_t* resourceModule, const wchar_t* registryPath,
                          void*, void*) override
    {
        return m_core.AddSecondaryCore(key,
                                       {installFolder, dataFileName, languageFolder, resourceModule, registryPath});
    }
    unsigned ShowLicenseAgreement(const wchar_t* key, HWND parent) override
    {
        const HostCall call(m_engine);
        return m_core.ShowLicenseAgreement(key, parent);
    }
    unsigned InvokeVKA_UI(unsigned kind, const wchar_t* key, void* context) override
    {
        return m_core.InvokeVKA_UI(kind, key, context);
    }
    unsigned ShowWizard(unsigned kind, const wchar_t* key, HWND parent) override
    {
        const HostCall call(m_engine);
        return m_core.ShowWizard(static_cast<WizardKind>(kind), key, parent);
    }
    unsigned ReplaceTokens(wchar_t* buffer, int* length, const wchar_t* key) override
    {
        return m_core.ReplaceTokens(buffer, length, key) ? 1 : 0;
    }
    unsigned SetLanguage(const wchar_t* languageCode) override { return m_core.SetLanguage(languageCode); }
    unsigned SetProductTitle(const wchar_t* title, const wchar_t* key) override
    {
        return m_core.SetProductTitle(title, key);
    }
    unsigned TrackFeatureUsage(const wchar_t* feature) override { return m_core.TrackFeatureUsage(feature); }

    unsigned Reserved1(const wchar_t*) override { return m_core.Reserved7(); }
    unsigned Reserved2(const wchar_t*) override { return m_core.Reserved11(); }
    unsigned Reserved3(unsigned, const wchar_t*) override { return m_core.Reserved13(); }
    unsigned Reserved4(const wchar_t*) override { return m_core.Reserved15(); }
    unsigned Reserved5(unsigned, const wchar_t*) override { return m_core.Reserved17(); }
    unsigned Reserved7(unsigned, unsigned, void*, void*) override { return m_core.Reserved20(); }
    unsigned Reserved9(unsigned, const wchar_t*, HWND) override { return m_core.Reserved23(); }
    unsigned Reserved10(const wchar_t*, HWND) override { return m_core.Reserved24(); }
    unsigned Reserved11(wchar_t*, int*, const wchar_t*) override { return m_core.Reserved25(); }
    bool Reserved12(const wchar_t*, void*) override { return m_core.Reserved26(); }
    unsigned Reserved13(const wchar_t*, void*) override { return m_core.Reserved27(); }
    unsigned Reserved14(wchar_t*, int*, const wchar_t*) override { return m_core.Reserved29(); }
    unsigned Reserved15(const wchar_t*) override { return m_core.Reserved30(); }
    unsigned Reserved18(unsigned, const wchar_t*, void*) override { return m_core.Reserved33(); }
    unsigned Reserved19(const wchar_t*) override { return m_core.Reserved34(); }
    unsigned Reserved20(unsigned, const wchar_t*) override { return m_core.Reserved35(); }
    unsigned Reserved24(unsigned*, const wchar_t*, void*) override { return m_core.Reserved40(); }
    unsigned Reserved25(unsigned*, void*, void*, bool) override { return m_core.Reserved41(); }
    bool Reserved26(void*, void*, void*) override { return m_core.Reserved45(); }
    unsigned Reserved27(unsigned, const wchar_t*, void*, bool) override { return m_core.Reserved47(); }
    unsigned Reserved28(const wchar_t*, void*, bool) override { return m_core.Reserved48(); }
    bool Reserved29() override { return true; }

private:
    CMessagingSystem& m_engine;
    ::IVKACore& m_core;
};
} // namespace VKAIntegration
