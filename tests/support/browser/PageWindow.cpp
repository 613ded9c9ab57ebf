#include "tests/support/browser/Document.h"

#include "tests/support/browser/Address.h"
#include "tests/support/browser/Control.h"

#include <exdispid.h>
#include <shobjidl.h>

#include <algorithm>

namespace standin
{
PageWindow::PageWindow(Document& document) : m_document(&document)
{
    Frame& frame = document.Owner();
    Property(L"document", [&] { return &document; });
    Property(L"event", [&] { return document.Event(); });
    Property(L"self", [this] { return this; });
    Property(L"parent", [&] { return frame.Target(L"_parent")->Window(); });
    Property(L"top", [&] { return frame.Target(L"_top")->Window(); });
    Property(L"frames", [this] { return Frames(); });
    Property(L"external", [&] { return frame.Host() ? frame.Host()->External() : Value(); });
    Property(
        L"location", [this] { return Location(); }, [&](const Value& url) { document.Follow(url.AsText()); });
    Property(L"screen", [&] {
        const auto screen = MakeComObject<PlainObject>();
        const int dpi = frame.Host() ? MulDiv(USER_DEFAULT_SCREEN_DPI, frame.Host()->ZoomPercent(), 100) : 0;
        screen->Property(L"deviceXDPI", [dpi] { return dpi; });
        return Value(screen.Get());
    });

    Method(L"navigate", [&](const Arguments& in) { document.Follow(in[0].AsText()); });
    Method(L"alert", [&](const Arguments& in) { Report(document.Url(), L"alert: " + in[0].AsText()); });
    Method(L"attachEvent", [&](const Arguments& in) {
        if (in[0].AsText() != L"onload")
            throw ComError(E_NOTIMPL);
        document.AddLoadHandler(in[1]);
    });
    Method(L"open", [this](const Arguments& in) { Open(in[0].AsText()); });
    DefineTimers();
}

// The control asks its container about a new window, with NewWindow3 and then, unless that cancels it, NewWindow2. It
// has none to give, so whatever the container answers, the script gets no window. As in Windows, the flags say that
// the user asked for it while script handles what the user typed.
void PageWindow::Open(const Text& address)
{
    Control* control = m_document->Owner().Host();
    if (!control)
        return;
    const Text url = Resolve(m_document->Url(), address);
    IDispatch* window = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT windowArgument{};
    windowArgument.vt = VT_BYREF | VT_DISPATCH;
    windowArgument.ppdispVal = &window;
    VARIANT cancelArgument{};
    cancelArgument.vt = VT_BYREF | VT_BOOL;
    cancelArgument.pboolVal = &cancel;
    const Variant flags(control->IsHandlingUserInput() ? int{NWMF_USERINITED} : 0);
    const Variant context{std::wstring_view(m_document->Url())};
    const Variant target{std::wstring_view(url)};
    control->Raise(DISPID_NEWWINDOW3,
                   {windowArgument, cancelArgument, VARIANT(flags), VARIANT(context), VARIANT(target)});
    if (!cancel)
        control->Raise(DISPID_NEWWINDOW2, {windowArgument, cancelArgument});
    if (!cancel)
        Report(m_document->Url(), L"no new window for " + url);
}

PageWindow::~PageWindow() = default;

void PageWindow::DefineTimers()
{
    for (const bool repeat : {false, true})
    {
        Method(repeat ? L"setInterval" : L"setTimeout", [this, repeat](const Arguments& in) {
            Control* control = m_document->Owner().Host();
            return control ? control->StartTimer({m_document, in[0], repeat}, in[1].AsNumber()) : 0;
        });
        Method(repeat ? L"clearInterval" : L"clearTimeout", [this](const Arguments& in) {
            if (Control* control = m_document->Owner().Host())
                control->StopTimer(in[0].AsNumber());
        });
    }
}

Value PageWindow::Location()
{
    const ComPtr<Document> document = m_document;
    const Text url = document->Url();
    const size_t hash = std::min(url.find(L'#'), url.size());
    const size_t query = std::min(url.find(L'?'), hash);

    const auto location = MakeComObject<PlainObject>();
    location->defaultValue = [=] { return url; };
    location->Property(L"href", location->defaultValue, [=](const Value& to) { document->Follow(to.AsText()); });
    location->Property(L"protocol", [=] { return url.substr(0, url.find(L':') + 1); });
    location->Property(L"search", [=] { return url.substr(query, hash - query); });
    location->Property(L"hash", [=] { return url.substr(hash); });
    location->Method(L"toString", [=](const Arguments&) { return url; });
    location->Method(L"reload", [=](const Arguments&) { document->Owner().Refresh(); });
    for (const wchar_t* name : {L"assign", L"replace"})
        location->Method(name, [=](const Arguments& in) { document->Follow(in[0].AsText()); });
    return location.Get();
}

Value PageWindow::Frames()
{
    Elements elements = m_document->Root().Descendants();
    std::erase_if(elements, [](const auto& element) { return !element->ContentFrame(); });

    const auto frames = MakeComObject<PlainObject>();
    frames->Property(L"length", [=] { return static_cast<int>(elements.size()); });
    frames->item = [=](const Text& name) -> std::optional<Value> {
        const Element* element = Collection::Find(elements, name);
        if (!element || !element->ContentFrame())
            return std::nullopt;
        return element->ContentFrame()->Window();
    };
    return frames.Get();
}

Value PageWindow::Global(const Text& name)
{
    Value value;
    DISPPARAMS none{};
    if (DISPID id = 0; SUCCEEDED(GetDispID(Bstr(name), 0, &id)))
        InvokeEx(id, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    return value;
}

HRESULT PageWindow::GetDispID(BSTR name, DWORD flags, DISPID* id)
{
    const auto globals = m_document->Globals();
    if (!globals)
        return E_ACCESSDENIED;
    return SUCCEEDED(FindMember(name, false, id)) ? S_OK : globals->GetDispID(name, flags, id);
}

HRESULT PageWindow::InvokeEx(DISPID id, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                             EXCEPINFO* exception, IServiceProvider* caller)
{
    const auto globals = m_document->Globals();
    if (!globals)
        return E_ACCESSDENIED;

    const Document::InUse inUse(*m_document);
    if (id == DISPID_VALUE || id >= kFirstId)
        return Scriptable::InvokeEx(id, locale, flags, parameters, result, exception, caller);
    return globals->InvokeEx(id, locale, flags, parameters, result, exception, caller);
}
} // namespace standin
