/*
 * Builds a page from markup, runs its scripts in a JScript engine and passes events to their
 * handlers. The constructor makes the window and the element tree before the engine, because the
 * engine asks for the window by name. RunScripts then runs the script elements and opens the
 * frames, and FireLoad runs the load handlers. Script text goes through Run and handlers through
 * Handle, both holding an InUse count. Close only marks the page while other users remain; the
 * last InUse to go releases the engine and the elements.
 */
#include "tests/support/browser/Document.h"

#include "platform/Text.h"
#include "tests/support/browser/Address.h"
#include "tests/support/browser/Control.h"

#include <algorithm>

namespace standin
{
Document::InUse::~InUse()
{
    // With no script running, Close takes the count from 0 to 1 and back, so the contents go at
    // once. Inside one Handle call it goes 1, 2, 1, and Handle's own InUse releases them at its
    // end. m_document is destroyed after this body, so the document outlives the release.
    if (--m_document->m_users == 0 && m_document->m_closed)
        m_document->ReleaseContents();
}

Document::Document(Frame& frame, Text url, const Text& markup) : m_frame(&frame), m_url(std::move(url))
{
    DefineMembers();
    m_window = MakeComObject<PageWindow>(*this);
    m_root = CreateElement(L"#document");
    m_root->SetInnerHTML(markup);
    if (!First(L"body"))
        m_root->Append(*CreateElement(L"body"));
    StartEngine();
}

Document::~Document() = default;

void Document::DefineMembers()
{
    Property(L"body", [this] { return First(L"body"); });
    Property(L"documentElement", [this] { return First(L"html"); });
    Property(L"all", [this] { return Collect(m_root->Descendants()); });
    Property(L"forms", [this] { return Collect(m_root->Descendants(L"form")); });
    Property(L"frames", [this] { return m_window->Frames(); });
    Property(L"parentWindow", [this] { return Window(); });
    Property(L"URL", [this] { return m_url; });
    Property(
        L"location", [this] { return m_window->Location(); }, [this](const Value& url) { Follow(url.AsText()); });
    Property(
        L"title", [this] { return Title(); },
        [this](const Value& title) {
            m_title = title.AsText();
            m_frame->Post([](Frame& frame) { frame.AnnounceTitle(); });
        });

    Method(L"getElementById", [this](const Arguments& in) { return ById(in[0].AsText()); });
    Method(L"getElementsByTagName",
           [this](const Arguments& in) { return Collect(m_root->Descendants(ToLower(in[0].AsText()))); });
    Method(L"getElementsByName", [this](const Arguments& in) {
        Elements named = m_root->Descendants();
        std::erase_if(named, [&](const auto& element) { return !element->IsNamed(in[0].AsText()); });
        return Collect(named);
    });
    Method(L"createElement", [this](const Arguments& in) { return CreateElement(in[0].AsText()); });
    Method(L"createTextNode", [this](const Arguments& in) {
        Element* text = CreateElement(Element::kTextTag);
        text->SetInnerText(in[0].AsText());
        return text;
    });
}

void Document::StartEngine()
{
    CLSID engine{};
    ThrowIfFailed(CLSIDFromProgID(L"JScript", &engine));
    m_engine = CreateInstance<IActiveScript>(engine);
    ThrowIfFailed(QueryAs<IActiveScriptParse64>(m_engine)->InitNew());
    ThrowIfFailed(m_engine->SetScriptSite(this));
    // SCRIPTITEM_GLOBALMEMBERS lets script reach the window's members without the "window."
    // prefix.
    ThrowIfFailed(m_engine->AddNamedItem(L"window", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS));
    ThrowIfFailed(m_engine->SetScriptState(SCRIPTSTATE_CONNECTED));
}

void Document::Close()
{
    const InUse inUse(*this);
    m_closed = true;
}

void Document::ReleaseContents()
{
    if (const ComPtr<IActiveScript> engine = std::move(m_engine))
        engine->Close();
    // Elements hold references to the document and the document to them, so the cycle is cut here.
    // m_elements also lists elements that were taken out of the tree or not yet put in it, so
    // those are closed too.
    for (const auto& element : std::exchange(m_elements, {}))
        element->Close();
    m_root = nullptr;
    m_window = nullptr;
    m_loadHandlers.clear();
    ForgetStored();
}

Element* Document::CreateElement(const Text& tag)
{
    // The list owns the element until the contents are released, which lets callers use the bare
    // pointer while the element is outside the tree.
    return m_elements.emplace_back(MakeComObject<Element>(*this, ToLower(tag)));
}

Element* Document::First(const Text& tag) const
{
    return m_root ? Collection::Find(m_root->Descendants(tag), L"0") : nullptr;
}

Element* Document::ById(const Text& id) const
{
    const Elements all = m_root ? m_root->Descendants() : Elements();
    const auto found = std::ranges::find_if(all, [&](const auto& element) { return element->IsNamed(id); });
    return found == all.end() ? nullptr : found->Get();
}

HRESULT Document::getElementsByTagName(BSTR tag, IHTMLElementCollection** elements)
{
    return HandOut(MakeComObject<Collection>(m_root ? m_root->Descendants(ToLower(tag)) : Elements()).Get(), elements);
}

Text Document::Title() const
{
    const Element* title = First(L"title");
    // A title that script has set wins, even an empty one.
    return m_title.value_or(title ? title->InnerText() : L"");
}

void Document::Follow(const Text& address, const Text& target)
{
    constexpr std::wstring_view kScriptScheme = L"javascript:";
    if (m_closed)
        return;
    // "javascript:go()" runs "go()" in this page, whatever the target. Other addresses are
    // resolved against this page's URL and go to the target frame.
    if (StartsWithNoCase(address, kScriptScheme))
        Run(address.substr(kScriptScheme.size()));
    else if (Frame* frame = m_frame->Target(target))
        frame->Request(Resolve(m_url, address));
}

ComPtr<IDispatchEx> Document::Globals() const
{
    ComPtr<IDispatch> globals;
    if (m_engine)
        m_engine->GetScriptDispatch(nullptr, globals.Put());
    return QueryAs<IDispatchEx>(globals);
}

std::optional<Value> Document::Run(const Text& script, DWORD flags)
{
    // Set before anything runs, so that it stands when Run gives up at once; an error in the
    // script replaces it through OnScriptError.
    m_lastError = L"the page is closed";
    if (m_closed)
        return std::nullopt;

    const InUse inUse(*this);
    Value result;
    EXCEPINFO exception{};
    const HRESULT outcome = QueryAs<IActiveScriptParse64>(m_engine)->ParseScriptText(
        script.c_str(), nullptr, nullptr, nullptr, 0, 0, flags | SCRIPTTEXT_ISVISIBLE, &result, &exception);
    return SUCCEEDED(outcome) ? std::optional(result) : std::nullopt;
}

void Document::RunScripts()
{
    const InUse inUse(*this);
    // Descendants returns a list of its own, so scripts may change the tree while the loop runs;
    // script elements added meanwhile are not run by it.
    for (const auto& script : m_root->Descendants(L"script"))
    {
        if (!script->Has(L"src"))
            Run(script->InnerText());
        else if (const auto text = Fetch(Resolve(m_url, script->Attribute(L"src"))))
            Run(*text);
        else
            Report(m_url, L"cannot load " + script->Attribute(L"src"));
    }
    m_root->OpenFrames();
}

bool Document::Handle(const Value& handler, IDispatch* self, Element* source, int key)
{
    const InUse inUse(*this);
    Value function = handler;
    // Handler text such as "return false // no" is wrapped into a function expression; the line
    // break keeps a trailing comment from swallowing the closing brace. Text that does not compile
    // leaves an empty Value, and the default action goes ahead.
    if (!handler.AsObject() && !handler.AsText().empty())
        function = Run(L"(function () {" + handler.AsText() + L"\n})", SCRIPTTEXT_ISEXPRESSION).value_or(Value());
    if (m_closed || !function.AsObject())
        return true;

    const auto event = MakeComObject<PlainObject>();
    event->Property(L"srcElement", [element = ComPtr<Element>(source)] { return element.Get(); });
    event->Property(L"keyCode", [key] { return key; });
    // A handler can cause another event, for example by calling click(), so the outer event is put
    // back afterwards.
    const auto outer = std::exchange(m_event, event);
    Value result;
    CallFunction(function.AsObject(), self, {}, &result);
    m_event = outer;
    return result.AsText() != L"false" && event->Stored(L"returnValue").AsText() != L"false";
}

void Document::FireLoad()
{
    if (m_closed)
        return;

    const InUse inUse(*this);
    const Value assigned = m_window->Global(L"onload");
    const Element* body = First(L"body");
    // An onload attribute on the body takes the place of a function assigned to window.onload.
    Handle(body && body->Has(L"onload") ? Value(body->Attribute(L"onload")) : assigned, m_window);
    // The list is emptied first: each handler runs once, and one added by a handler waits in the
    // new list for a later call.
    for (const Value& handler : std::exchange(m_loadHandlers, {}))
        Handle(handler, m_window);
}

void Document::FireKeyDown(int key) { Handle(Stored(L"onkeydown"), m_window, nullptr, key); }

HRESULT Document::GetItemInfo(LPCOLESTR, DWORD wanted, IUnknown** item, ITypeInfo**)
{
    return wanted == SCRIPTINFO_IUNKNOWN ? HandOut(Window(), item) : TYPE_E_ELEMENTNOTFOUND;
}

HRESULT Document::OnScriptError(IActiveScriptError* error)
{
    EXCEPINFO exception{};
    ULONG line = 0;
    error->GetExceptionInfo(&exception);
    error->GetSourcePosition(nullptr, &line, nullptr);
    const Bstr source = Bstr::Adopt(exception.bstrSource);
    const Bstr description = Bstr::Adopt(exception.bstrDescription);
    m_lastError = FormatText(L"script error %08X in line %u: %s", exception.scode, line + 1, description.View().data())
                      .GetString();
    Report(m_url, m_lastError);
    return S_OK;
}
} // namespace standin
