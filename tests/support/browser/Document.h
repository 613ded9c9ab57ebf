// A loaded page: its elements, its script engine and its "window".
#pragma once

#include "tests/support/browser/Scriptable.h"

#include <map>
#include <memory>

namespace standin
{
class Document;
class Element;
class Frame;

using Elements = std::vector<ComPtr<Element>>;

class Element final : public Scriptable<IHTMLElement, IHTMLFormElement, IHTMLFrameBase, IHTMLInputElement>
{
public:
    static constexpr const wchar_t* kTextTag = L"#text";

    Element(Document& document, Text tag);
    ~Element() override;

    // Lets go of everything that might refer back to this element.
    void Close();

    const Text& Tag() const { return m_tag; }
    bool Has(const Text& attribute) const { return m_attributes.contains(attribute); }
    Text Attribute(const Text& name) const;
    void SetAttribute(const Text& name, const Text& value);
    bool IsNamed(const Text& name) const;

    // In document order; the tag is in lower case, or "*".
    Elements Descendants(const Text& tag = L"*") const;
    void Append(Element& child);

    Text InnerText() const;
    void SetInnerText(const Text& text);
    Text InnerHTML() const;
    void SetInnerHTML(const Text& markup);

    // Runs the handler of an event such as "onclick". False when it asks for the default action to be left out.
    bool Fire(const Text& event, Element* source);

    // Gives each frame element, from here down, its frame.
    void OpenFrames();
    Frame* ContentFrame() const { return m_frame; }

    // A frame element answers for its frame's browser, which is an object of its own.
    HRESULT QueryInterface(REFIID id, void** object) noexcept override;

    HRESULT click() override;
    HRESULT getAttribute(BSTR name, LONG, VARIANT* value) override;
    HRESULT get_id(BSTR* id) override { return HandOut(Attribute(L"id"), id); }
    HRESULT get_tagName(BSTR* tag) override;
    HRESULT get_innerText(BSTR* text) override { return HandOut(InnerText(), text); }
    HRESULT get_innerHTML(BSTR* markup) override { return HandOut(InnerHTML(), markup); }
    HRESULT put_innerHTML(BSTR markup) override;
    HRESULT put_checked(VARIANT_BOOL checked) override;
    HRESULT put_src(BSTR url) override;
    HRESULT item(VARIANT name, VARIANT index, IDispatch** found) override;
    HRESULT submit() override;

private:
    void* FindInterface(REFIID id) noexcept override;
    std::optional<Value> Item(const Text& name) override;
    void DefineTreeMembers();
    void DefineAttributeMembers();
    void SetFlag(const Text& attribute, bool on);
    bool IsFrame() const { return m_tag == L"iframe" || m_tag == L"frame"; }
    Element* Closest(const Text& tag);
    Elements Fields() const;
    Text FieldValue() const;
    Text OuterHTML() const;
    void Remove();
    void RemoveChildren();
    void CloseFrames();

    ComPtr<Document> m_document;
    Text m_tag;
    Text m_text;
    std::map<Text, Text> m_attributes;
    Element* m_parent = nullptr;
    Elements m_children;
    ComPtr<Frame> m_frame;
    ComPtr<PlainObject> m_style;
};

// The elements as they were when it was made.
class Collection final : public Scriptable<IHTMLElementCollection>
{
public:
    explicit Collection(Elements elements);

    HRESULT get_length(LONG* length) override;
    HRESULT item(VARIANT name, VARIANT index, IDispatch** found) override;

    // By index, id or name.
    static Element* Find(const Elements& elements, const Text& name);

private:
    std::optional<Value> Item(const Text& name) override;

    Elements m_elements;
};

inline Value Collect(Elements elements) { return MakeComObject<Collection>(std::move(elements)).Get(); }

// Adds the nodes of an XHTML text to an element. False, with nothing added, when the text is not well-formed.
bool ParseInto(Document& document, Element& parent, Text markup);

// Script's "window". It stands for the page's global variables too.
class PageWindow final : public Scriptable<>
{
public:
    explicit PageWindow(Document& document);
    ~PageWindow() override;

    HRESULT GetDispID(BSTR name, DWORD flags, DISPID* id) override;
    HRESULT InvokeEx(DISPID id, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                     IServiceProvider* caller) override;

    Value Location();
    Value Frames();
    Value Global(const Text& name);

private:
    void Open(const Text& address);
    void DefineTimers();

    ComPtr<Document> m_document;
};

class Document final : public Scriptable<IHTMLDocument2, IHTMLDocument3, IActiveScriptSite>
{
public:
    // Held while script runs: a document that is closed meanwhile keeps its engine and elements until then.
    class InUse
    {
    public:
        explicit InUse(Document& document) : m_document(&document) { ++m_document->m_users; }
        InUse(const InUse&) = delete;
        InUse& operator=(const InUse&) = delete;
        ~InUse();

    private:
        ComPtr<Document> m_document;
    };

    Document(Frame& frame, Text url, const Text& markup);
    ~Document() override;

    void RunScripts();
    void FireLoad();
    void FireKeyDown(int key);
    void Close();
    bool IsClosed() const { return m_closed; }

    const Text& Url() const { return m_url; }
    void JumpTo(const Text& url) { m_url = url; }
    Text Title() const;
    Frame& Owner() const { return *m_frame; }
    PageWindow* Window() const { return m_window; }
    Element& Root() const { return *m_root; }
    ComPtr<IDispatchEx> Globals() const;
    Element* CreateElement(const Text& tag);

    // Follows a link of this page, into the frame that the target names.
    void Follow(const Text& address, const Text& target = {});

    // Nothing after an error, which LastError then tells.
    std::optional<Value> Run(const Text& script, DWORD flags = 0);
    const Text& LastError() const { return m_lastError; }

    // Calls a function, or the body of one, with "window.event" set. False when it cancels the event.
    bool Handle(const Value& handler, IDispatch* self, Element* source = nullptr, int key = 0);
    PlainObject* Event() const { return m_event; }
    void AddLoadHandler(const Value& handler) { m_loadHandlers.push_back(handler); }

    HRESULT get_Script(IDispatch** script) override { return HandOut(Window(), script); }
    HRESULT get_title(BSTR* title) override { return HandOut(Title(), title); }
    HRESULT get_all(IHTMLElementCollection** all) override { return getElementsByTagName(Bstr(L"*"), all); }
    HRESULT get_forms(IHTMLElementCollection** forms) override { return getElementsByTagName(Bstr(L"form"), forms); }
    HRESULT getElementById(BSTR id, IHTMLElement** element) override { return HandOut(ById(id), element); }
    HRESULT getElementsByTagName(BSTR tag, IHTMLElementCollection** elements) override;

    HRESULT GetItemInfo(LPCOLESTR name, DWORD wanted, IUnknown** item, ITypeInfo** type) override;
    HRESULT OnScriptError(IActiveScriptError* error) override;

private:
    void DefineMembers();
    void StartEngine();
    void ReleaseContents();
    Element* First(const Text& tag) const;
    Element* ById(const Text& id) const;

    ComPtr<Frame> m_frame;
    Text m_url;
    std::optional<Text> m_title;
    Elements m_elements;
    ComPtr<Element> m_root;
    ComPtr<PageWindow> m_window;
    ComPtr<IActiveScript> m_engine;
    ComPtr<PlainObject> m_event;
    std::vector<Value> m_loadHandlers;
    Text m_lastError;
    int m_users = 0;
    bool m_closed = false;
};
} // namespace standin
