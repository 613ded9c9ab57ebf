#include "VKA_UI/browser/CustomControlSite.h"

#include "nvxvka/base/Guarded.h"
#include "VKA_UI/browser/BrowserSwitch.h"
#include "VKA_UI/browser/HtmlCtrl.h"

namespace
{
// MinGW's headers have neither DOCHOSTUIFLAG_DPI_AWARE nor, in a library, CGID_DocHostCommandHandler.
constexpr DWORD kDpiAwareHost = 0x40000000;
constexpr GUID kDocHostCommands = {0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};

bool IsScriptDebugging() { return IsBrowserSwitchOn(L"Software\\Nuvix\\VKA", L"ScriptDebug"); }
} // namespace

void* CCustomControlSite::FindInterface(REFIID id) noexcept
{
    if (id == IID_IDocHostUIHandler)
        return static_cast<IDocHostUIHandler*>(this);
    if (id == __uuidof(IDocHostShowUI))
        return static_cast<IDocHostShowUI*>(this);
    if (id == IID_IOleCommandTarget)
        return static_cast<IOleCommandTarget*>(this);
    return ControlSite::FindInterface(id);
}

HRESULT CCustomControlSite::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch* element)
{
    return Guarded(S_OK, [&] { return m_view ? m_view->OnShowContextMenu(element) : S_OK; });
}

HRESULT CCustomControlSite::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (!info)
        return E_POINTER;
    info->dwFlags = kDpiAwareHost | DOCHOSTUIFLAG_NO3DBORDER;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT CCustomControlSite::GetOptionKeyPath(LPOLESTR* key, DWORD)
{
    if (key)
        *key = nullptr;
    return Guarded(E_FAIL, [&] { return m_view ? m_view->OnGetOptionKeyPath(key) : E_NOTIMPL; });
}

HRESULT CCustomControlSite::GetExternal(IDispatch** external)
{
    if (!external)
        return E_POINTER;
    *external = ComPtr<IDispatch>(m_view ? m_view->GetExternalDispatch() : nullptr).Detach();
    return *external ? S_OK : S_FALSE;
}

HRESULT CCustomControlSite::Exec(const GUID* group, DWORD command, DWORD, VARIANT*, VARIANT* result)
{
    if (!group || *group != kDocHostCommands || command != OLECMDID_SHOWSCRIPTERROR ||
        Guarded(false, IsScriptDebugging))
        return OLECMDERR_E_UNKNOWNGROUP;

    // True keeps the page's scripts running.
    if (result)
        *result = Variant(true).Detach();
    return S_OK;
}
