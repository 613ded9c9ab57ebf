// The DLL as a COM server. It stays loaded, for its window class and its downloads.
#include "tests/support/browser/Control.h"

namespace
{
class Factory final : public ComObject<IClassFactory>
{
    HRESULT CreateInstance(IUnknown* outer, REFIID id, void** object) override
    {
        *object = nullptr;
        return outer ? CLASS_E_NOAGGREGATION : MakeComObject<standin::Control>()->QueryInterface(id, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};
} // namespace

STDAPI DllGetClassObject(REFCLSID classId, REFIID id, void** object)
{
    *object = nullptr;
    if (classId != CLSID_WebBrowser)
        return CLASS_E_CLASSNOTAVAILABLE;

    // An apartment that ends frees its servers without asking them.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<const wchar_t*>(&DllGetClassObject), &self);
    return MakeComObject<Factory>()->QueryInterface(id, object);
}
