#pragma once

#include "platform/ComObject.h"

#include <ocidl.h>

// The container's side of one windowed ActiveX control, which fills a host window. A derived class adds the
// interfaces that its kind of control asks for.
class ControlSite : public ComObject<IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame>
{
public:
    // Creates the control, connects the sink to its events and activates it in place. After a failure, nothing is
    // left to close.
    HRESULT Open(REFCLSID classId, HWND host, REFIID eventsId, IUnknown* eventSink) noexcept;

    // Disconnects and releases the control, which holds references to the site until then. It may be called from
    // inside one of the control's own calls.
    void Close() noexcept;

    // Null while no control is open.
    IUnknown* Control() const noexcept { return m_control; }
    HWND ControlWindow() const noexcept;

    // Lays the control over the host window's client area.
    void FitToHost() noexcept;

    // Offers a key message to the control, and answers whether it took it.
    bool OfferKey(MSG& message) noexcept;

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return m_host ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                               RECT* clip, OLEINPLACEFRAMEINFO* info) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(const RECT*) override;

    // IOleInPlaceFrame: there is no room for tools, no menu and no status bar.
    HRESULT STDMETHODCALLTYPE GetBorder(RECT*) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(const BORDERWIDTHS*) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(const BORDERWIDTHS*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, const wchar_t*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, OLEMENUGROUPWIDTHS*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(const wchar_t*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*, WORD) override { return S_FALSE; }

protected:
    void* FindInterface(REFIID id) noexcept override;

private:
    void Activate(REFIID eventsId, IUnknown* eventSink);
    RECT HostRect() const noexcept;

    HWND m_host = nullptr;
    ComPtr<IOleObject> m_control;
    ComPtr<IConnectionPoint> m_events;
    DWORD m_eventCookie = 0;
};
