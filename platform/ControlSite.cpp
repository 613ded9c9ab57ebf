#include "platform/ControlSite.h"

namespace
{
template <typename T>
HRESULT NotOffered(T** object) noexcept
{
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}
} // namespace

HRESULT ControlSite::Open(REFCLSID classId, HWND host, REFIID eventsId, IUnknown* eventSink) noexcept
{
    try
    {
        m_host = host;
        ThrowIfFailed(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, m_control.PutVoid()));
        Activate(eventsId, eventSink);
        return S_OK;
    }
    catch (const ComError& error)
    {
        Close();
        return error.Code();
    }
}

void ControlSite::Activate(REFIID eventsId, IUnknown* eventSink)
{
    ThrowIfFailed(m_control->SetClientSite(this));
    if (const auto storage = QueryAs<IPersistStreamInit>(m_control))
        storage->InitNew();

    ThrowIfFailed(QueryAs<IConnectionPointContainer>(m_control)->FindConnectionPoint(eventsId, m_events.Put()));
    ThrowIfFailed(m_events->Advise(eventSink, &m_eventCookie));

    const RECT rect = HostRect();
    ThrowIfFailed(m_control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, m_host, &rect));
}

void ControlSite::Close() noexcept
{
    // The control calls back while it closes, and must find this site closed already.
    const ComPtr<IOleObject> control = std::move(m_control);
    const ComPtr<IConnectionPoint> events = std::move(m_events);
    if (events && m_eventCookie)
        events->Unadvise(std::exchange(m_eventCookie, 0));
    if (const auto inPlace = QueryAs<IOleInPlaceObject>(control))
        inPlace->InPlaceDeactivate();
    if (control)
    {
        control->Close(OLECLOSE_NOSAVE);
        control->SetClientSite(nullptr);
    }
    m_host = nullptr;
}

HWND ControlSite::ControlWindow() const noexcept
{
    HWND window = nullptr;
    const auto inPlace = QueryAs<IOleInPlaceObject>(m_control);
    return inPlace && SUCCEEDED(inPlace->GetWindow(&window)) ? window : nullptr;
}

RECT ControlSite::HostRect() const noexcept
{
    RECT rect{};
    GetClientRect(m_host, &rect);
    return rect;
}

void ControlSite::FitToHost() noexcept
{
    const RECT rect = HostRect();
    if (const auto inPlace = QueryAs<IOleInPlaceObject>(m_control))
        inPlace->SetObjectRects(&rect, &rect);
}

bool ControlSite::OfferKey(MSG& message) noexcept
{
    const auto active = QueryAs<IOleInPlaceActiveObject>(m_control);
    return active && active->TranslateAccelerator(&message) == S_OK;
}

void* ControlSite::FindInterface(REFIID id) noexcept
{
    if (id == IID_IOleWindow)
        return static_cast<IOleInPlaceSite*>(this);
    if (id == IID_IOleInPlaceUIWindow)
        return static_cast<IOleInPlaceFrame*>(this);
    return ComObject::FindInterface(id);
}

HRESULT ControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) { return NotOffered(moniker); }

HRESULT ControlSite::GetContainer(IOleContainer** container) { return NotOffered(container); }

HRESULT ControlSite::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = m_host;
    return m_host ? S_OK : E_FAIL;
}

HRESULT ControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                      RECT* clip, OLEINPLACEFRAMEINFO* info)
{
    if (!frame || !document || !position || !clip || !info)
        return E_POINTER;

    *frame = ComPtr<IOleInPlaceFrame>(this).Detach();
    *document = nullptr;
    *position = *clip = HostRect();
    info->fMDIApp = FALSE;
    info->hwndFrame = m_host;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

// The host window decides the size, whatever the control would like.
HRESULT ControlSite::OnPosRectChange(const RECT*)
{
    FitToHost();
    return S_OK;
}
