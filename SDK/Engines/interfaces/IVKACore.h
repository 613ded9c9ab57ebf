#pragma once

#include "nvxvka/base/FunctionsReturn.h"

#include <windows.h>

struct IVKA_UIBase;

// What a host tells about a product when it asks for a core. The texts are lent for the call, and may be null. The host
// passes two further values, which mean nothing to the engine.
struct CoreInitValues
{
    const wchar_t* installFolder = nullptr;  // none: the folder of the host executable
    const wchar_t* dataFileName = nullptr;   // relative to the installation folder
    const wchar_t* languageFolder = nullptr; // an existing folder, or the name of one beside this library
    const wchar_t* resourceModule = nullptr; // the resource DLL's file name in the language folder
    const wchar_t* registryPath = nullptr;   // the product's key, in HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER
};

// What tells a further product from the main core's, when it shares that core's language and resources.
struct RuntimeCoreValues
{
    const wchar_t* installFolder = nullptr;
    const wchar_t* dataFileName = nullptr; // must not be null
    const wchar_t* registryPath = nullptr;
};

// Hosts may pass other numbers than these.
enum class WizardKind : int
{
    None = -1,
    Setup = 0,
    TermsOfService = 9
};

// Everything that the engine knows about an installed product, or asks of it. The facade forwards to the core map,
// which routes to the core of one product.
//
// A key is a product key; null or empty means the main core. With a buffer comes a length: its capacity in characters
// on entry, the text's length on return. An int result is an eVKA_FUNCTIONS_RETURN, or what a window's page chose to
// answer. Nothing is thrown by the facade or the map.
struct IVKACore
{
    // The first initialisation. The core takes a reference to the UI object.
    virtual bool Init(const CoreInitValues& values, IVKA_UIBase* ui) = 0;
    virtual bool Reserved1() { return false; }

    // Make the core of a further product; true also when the key has one already. The map creates, given a UI object;
    // the facade adds, making the UI object itself.
    virtual bool CreateSecondaryCore(const wchar_t* /*key*/, const CoreInitValues&, IVKA_UIBase*) { return false; }
    virtual bool AddSecondaryCore(const wchar_t* /*key*/, const CoreInitValues&) { return false; }
    virtual bool Reserved4() { return false; }
    virtual bool CreateSecondaryCoreRT(const wchar_t* /*key*/, const RuntimeCoreValues&, IVKA_UIBase*) { return false; }
    virtual bool AddSecondaryCoreRT(const wchar_t* /*key*/, const RuntimeCoreValues&) { return false; }

    virtual int Reserved7() { return -1; }
    virtual int Reserved8() { return -1; }
    virtual int Reserved9() { return -1; }
    virtual int Reserved10() { return -1; }
    virtual int Reserved11() { return 16; }
    virtual int Reserved12() { return -1; }
    virtual int Reserved13() { return -1; }
    virtual int Reserved14() { return -1; }
    virtual int Reserved15() { return -1; }
    virtual int Reserved16() { return -1; }
    virtual int Reserved17() { return -1; }

    // Shows the licence agreement, with the auto-update choice, until it has been accepted once.
    virtual int ShowLicenseAgreement(const wchar_t* key, HWND parent) = 0;
    virtual int Reserved19() { return -1; }
    virtual int Reserved20() { return -1; }

    // Tells the core of an occasion. Kind 0 without a key, and kind 2 with one, count as a launch of the product.
    virtual int InvokeVKA_UI(unsigned kind, const wchar_t* key, void* context) = 0;
    virtual int Reserved22() { return -1; }
    virtual int Reserved23() { return -1; }
    virtual int Reserved24() { return -1; }
    virtual int Reserved25() { return -1; }
    virtual bool Reserved26() { return false; }
    virtual int Reserved27() { return -1; }
    virtual int Reserved28() { return -1; }
    virtual int Reserved29() { return -1; }
    virtual int Reserved30() { return 16; }

    virtual int ShowWizard(WizardKind kind, const wchar_t* key, HWND parent) = 0;

    // Replaces the tokens of the buffer's text in place. Only when the result does not fit is its length stored; the
    // text is then unchanged and the answer false. Here the key may also be a licence name.
    virtual bool ReplaceTokens(wchar_t* buffer, int* length, const wchar_t* key) = 0;
    virtual int Reserved33() { return -1; }
    virtual int Reserved34() { return -1; }
    virtual int Reserved35() { return -1; }

    // Sets the language of every product that was not installed with a "DefaultLang".
    virtual int SetLanguage(const wchar_t* languageCode) = 0;
    virtual int SetParentCore(IVKACore* parent, const wchar_t* key) = 0;
    virtual int SetProductTitle(const wchar_t* title, const wchar_t* key) = 0;

    // Counts one use of a feature of the main product.
    virtual int TrackFeatureUsage(const wchar_t* feature) = 0;
    virtual int Reserved40() { return -1; }
    virtual int Reserved41() { return -1; }
    virtual int Reserved42() { return 0; }

    // An option of the communication policy is read from the main core and written to every core.
    virtual bool GetMessagePolicyOption(const wchar_t* name, wchar_t* buffer, int* length) = 0;
    virtual bool SetMessagePolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide) = 0;
    virtual bool Reserved45() { return false; }

    // Ends the object.
    virtual void Release() noexcept = 0;
    virtual int Reserved47() { return -1; }
    virtual int Reserved48() { return -1; }
    virtual bool Reserved49() { return false; }

    // Shows an address, or a workflow asset by name, in the engine's browser window. A size of 0 keeps the default.
    virtual int VKAHtmlBrowse(const wchar_t* key, const wchar_t* url, unsigned height, unsigned width, HWND parent) = 0;

    // Shows an address, or a page below the workflow folder, as a dialog. The modal result may be null.
    virtual int ShowVKADialog(const wchar_t* key, const wchar_t* page, INT_PTR* modalResult, HWND parent) = 0;
    virtual int Reserved52() { return 1; }
    virtual int Reserved53() { return 0; }

    // Shows nothing: the terms count as accepted for every account.
    virtual int ShowTermsOfService(const wchar_t* key) = 0;

    // Answers what the account service's SignInUser does. The error code, which may be null, is the service's own.
    virtual int SignInUser(const wchar_t* userId, const wchar_t* password, int* errorCode) = 0;
    virtual int Reserved56() { return -1; }

    // The download managers that the main core has started: ten handles, of which the first null ends the list. They
    // belong to the core.
    virtual const HANDLE* GetZIRHandle() = 0;

protected:
    ~IVKACore() = default;
};
