// A navigation, from the request to the page's "onload".
#include "tests/support/browser/Control.h"

#include "tests/support/browser/Address.h"

#include <exdispid.h>

#include <algorithm>

namespace standin
{
namespace
{
constexpr int kFullProgress = 10000;
constexpr int kUnsecureIcon = 0;
constexpr int kSecure128BitIcon = 6;

std::atomic<int> g_lastFrameNumber;

VARIANT Reference(VARIANT& value)
{
    VARIANT reference{};
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &value;
    return reference;
}

Variant AsArgument(IWebBrowser2* frame) { return Variant(static_cast<IDispatch*>(frame)); }
} // namespace

Frame::Frame(Control* control, Frame* parent, Element* element)
    : m_control(control), m_parent(parent), m_element(element), m_number(++g_lastFrameNumber)
{
}

void* Frame::FindInterface(REFIID id) noexcept
{
    const bool base = id == IID_IDispatch || id == __uuidof(IWebBrowser) || id == __uuidof(IWebBrowserApp);
    return FindAmong<IWebBrowser2>(base ? __uuidof(IWebBrowser2) : id);
}

ComPtr<Frame> Frame::AddChild(Element& element)
{
    const auto child = m_children.emplace_back(MakeComObject<Frame>(m_control, this, &element));
    child->Show(L"about:blank", {});
    return child;
}

void Frame::Detach()
{
    const ComPtr<Frame> alive = this;
    for (const auto& child : std::vector(m_children))
        child->Detach();
    if (Frame* parent = std::exchange(m_parent, nullptr))
    {
        std::erase(parent->m_children, this);
        parent->Post(&Frame::CompleteIfReady);
    }
    m_control = nullptr;
    m_element = nullptr;
    if (const ComPtr<Document> document = std::move(m_document))
        document->Close();
}

Frame* Frame::Find(const std::function<bool(const Frame&)>& fits)
{
    Frame* found = fits(*this) ? this : nullptr;
    for (const auto& child : m_children)
        found = found ? found : child->Find(fits);
    return found;
}

Frame* Frame::Target(const Text& name)
{
    if (name.empty() || name == L"_self")
        return this;
    if (name == L"_parent")
        return m_parent ? m_parent : this;
    if (m_parent)
        return m_parent->Target(name);
    return name == L"_top"
               ? this
               : Find([&](const Frame& frame) { return frame.m_element && frame.m_element->IsNamed(name); });
}

void Frame::Post(Task task)
{
    if (!m_control)
        return;
    m_control->Enqueue([self = ComPtr<Frame>(this), task] {
        if (self->m_control)
            task(*self);
    });
}

void Frame::Fire(DISPID event, std::vector<VARIANT> arguments)
{
    if (m_control)
        m_control->Raise(event, std::move(arguments));
}

void Frame::FireForDocument(DISPID event)
{
    Variant url(EventForm(m_document ? m_document->Url() : L""));
    Fire(event, {AsArgument(this), Reference(url)});
}

void Frame::FireProgress(int progress, int maximum)
{
    Fire(DISPID_PROGRESSCHANGE, {Variant(progress), Variant(maximum)});
}

void Frame::AnnounceTitle()
{
    if (m_parent || !m_document)
        return;
    const Text title = m_document->Title();
    Fire(DISPID_TITLECHANGE, {Variant(title.empty() ? EventForm(m_document->Url()) : title)});
}

void Frame::Request(const Text& url, std::optional<size_t> historyPlace)
{
    Post([=](Frame& frame) {
        if (frame.MayNavigate(url))
        {
            if (!frame.Jump(url, historyPlace))
                frame.Load(url, historyPlace);
        }
        else if (frame.m_state == State::Empty && frame.m_parent)
        {
            frame.m_state = State::Loaded;
            frame.m_parent->Post(&Frame::CompleteIfReady);
        }
    });
}

bool Frame::MayNavigate(const Text& url)
{
    Variant address(EventForm(url));
    Variant flags(0);
    Variant none;
    VARIANT_BOOL cancelled = VARIANT_FALSE;
    VARIANT cancel{};
    cancel.vt = VT_BYREF | VT_BOOL;
    cancel.pboolVal = &cancelled;
    Fire(DISPID_BEFORENAVIGATE2, {AsArgument(this), Reference(address), Reference(flags), Reference(none),
                                  Reference(none), Reference(none), cancel});
    return !cancelled;
}

// A move to a place in the document that is shown has the events of a navigation, and keeps the document.
bool Frame::Jump(const Text& url, std::optional<size_t> historyPlace)
{
    if (!m_document || url == WithoutFragment(url) || WithoutFragment(url) != WithoutFragment(m_document->Url()))
        return false;

    m_document->JumpTo(url);
    if (!m_parent)
        Remember(url, historyPlace);
    FireForDocument(DISPID_NAVIGATECOMPLETE2);
    FireForDocument(DISPID_DOCUMENTCOMPLETE);
    return true;
}

void Frame::Load(const Text& url, std::optional<size_t> historyPlace)
{
    m_state = State::Fetching;
    const int load = ++m_loads;
    FireProgress(0, kFullProgress);
    if (!m_control)
        return;

    m_control->FetchThen(url, [=, self = ComPtr<Frame>(this)](const std::optional<Text>& markup) {
        if (self->m_control && self->m_loads == load)
            self->Commit(url, markup, historyPlace);
    });
}

void Frame::Show(const Text& url, const Text& markup)
{
    for (const auto& child : std::vector(m_children))
        child->Detach();
    if (const auto previous = std::exchange(m_document, MakeComObject<Document>(*this, url, markup)))
        previous->Close();
}

void Frame::Commit(const Text& url, const std::optional<Text>& markup, std::optional<size_t> historyPlace)
{
    if (!markup && url != L"about:blank")
        Report(url, L"cannot be loaded, and is shown as an empty page");

    Show(url, markup.value_or(Text()));
    m_state = State::WaitingForFrames;
    if (!m_parent)
    {
        Remember(url, historyPlace);
        Fire(DISPID_SETSECURELOCKICON, {Variant(url.starts_with(L"https:") ? kSecure128BitIcon : kUnsecureIcon)});
    }
    FireForDocument(DISPID_NAVIGATECOMPLETE2);
    AnnounceTitle();
    if (m_document)
        m_document->RunScripts();
    Post(&Frame::CompleteIfReady);
}

void Frame::Remember(const Text& url, std::optional<size_t> historyPlace)
{
    if (!historyPlace)
    {
        m_history.resize(std::min(m_history.size(), m_place + 1));
        m_history.push_back(url);
    }
    m_place = historyPlace.value_or(m_history.size() - 1);
    Fire(DISPID_COMMANDSTATECHANGE, {Variant(int{CSC_NAVIGATEFORWARD}), Variant(m_place + 1 < m_history.size())});
    Fire(DISPID_COMMANDSTATECHANGE, {Variant(int{CSC_NAVIGATEBACK}), Variant(m_place > 0)});
}

// A document is complete after the documents of its frames.
void Frame::CompleteIfReady()
{
    if (m_state != State::WaitingForFrames || !std::ranges::all_of(m_children, &Frame::IsLoaded))
        return;

    FireProgress(kFullProgress, kFullProgress);
    FireForDocument(DISPID_DOCUMENTCOMPLETE);
    m_state = State::Loaded;
    if (m_document)
        m_document->FireLoad();
    if (const ComPtr<Element> element = m_element)
        element->Fire(L"onload", element);

    if (m_parent && m_parent->m_state == State::WaitingForFrames)
        m_parent->Post(&Frame::CompleteIfReady);
    else
        FireProgress(0, 0);
}

HRESULT Frame::Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*)
{
    if (!m_control || !SysStringLen(url))
        return E_INVALIDARG;
    Request(Resolve(L"http://unknown.invalid/", url));
    return S_OK;
}

HRESULT Frame::Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*)
{
    return Navigate(Bstr(VariantToText(*url)), nullptr, nullptr, nullptr, nullptr);
}

HRESULT Frame::Travel(size_t place)
{
    if (place >= m_history.size())
        return E_FAIL;
    Request(m_history[place], place);
    return S_OK;
}

HRESULT Frame::Refresh()
{
    if (!m_document)
        return E_FAIL;
    Post([](Frame& frame) { frame.Load(frame.m_document->Url(), frame.m_place); });
    return S_OK;
}

HRESULT Frame::Stop()
{
    Post([](Frame& frame) {
        if (frame.m_state != State::Fetching)
            return;
        ++frame.m_loads;
        frame.m_state = State::Loaded;
        frame.FireProgress(0, 0);
    });
    return S_OK;
}
} // namespace standin
