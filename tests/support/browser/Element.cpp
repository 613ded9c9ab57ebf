// The tree of elements, and what a click does.
#include "tests/support/browser/Document.h"

#include "platform/Text.h"
#include "tests/support/browser/Address.h"
#include "tests/support/browser/Control.h"

namespace standin
{
namespace
{
Text Escaped(Text text)
{
    // The ampersand goes first; later it would turn the "&lt;" made from "<" into "&amp;lt;".
    ReplaceAll(text, L"&", L"&amp;");
    ReplaceAll(text, L"<", L"&lt;");
    ReplaceAll(text, L">", L"&gt;");
    return text;
}

Text FormEncoded(const Text& text)
{
    Text encoded;
    // Encodes each UTF-8 byte by itself: "a b" gives "a%20b". The byte is unsigned because isalnum
    // is undefined for most negative values.
    for (const unsigned char byte : ToUtf8(text))
        encoded += FormatText(std::isalnum(byte) ? L"%c" : L"%%%02X", byte).GetString();
    return encoded;
}
} // namespace

Element::Element(Document& document, Text tag) : m_document(&document), m_tag(std::move(tag))
{
    DefineTreeMembers();
    DefineAttributeMembers();
}

Element::~Element() = default;

void Element::Close()
{
    // m_parent is a bare pointer, and an element can outlive its parent when script still holds
    // it, so links are cut both upwards and downwards.
    ForgetStored();
    m_parent = nullptr;
    m_children.clear();
    m_frame.Reset();
}

void* Element::FindInterface(REFIID id) noexcept
{
    // One class implements the interfaces of several kinds of element, so those that do not fit
    // the tag are refused; a caller can then tell an input from a form by asking.
    const bool otherKind = (id == __uuidof(IHTMLFormElement) && m_tag != L"form") ||
                           (id == __uuidof(IHTMLInputElement) && m_tag != L"input") ||
                           (id == __uuidof(IHTMLFrameBase) && !IsFrame());
    return otherKind ? nullptr : Scriptable::FindInterface(id);
}

HRESULT Element::QueryInterface(REFIID id, void** object) noexcept
{
    if (id != __uuidof(IWebBrowser2) || !IsFrame())
        return Scriptable::QueryInterface(id, object);
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return m_frame ? m_frame->QueryInterface(id, object) : E_NOINTERFACE;
}

Text Element::Attribute(const Text& name) const
{
    if (Has(name))
        return m_attributes.at(name);
    return name == L"type" && m_tag == L"input" ? L"text" : L"";
}

void Element::SetAttribute(const Text& name, const Text& value)
{
    m_attributes[ToLower(name)] = value;
    // An open frame is sent to the new address at once; without one, OpenFrames reads the
    // attribute later.
    if (m_frame && EqualsNoCase(name, L"src"))
        m_frame->Request(Resolve(m_document->Url(), value));
}

void Element::SetFlag(const Text& attribute, bool on)
{
    if (on && attribute == L"checked" && Attribute(L"type") == L"radio")
    {
        // Checking a radio button clears the flag from inputs of the same name in the whole tree,
        // this one included if it is there, before it is set below.
        for (const auto& other : m_document->Root().Descendants(L"input"))
        {
            if (other->Attribute(L"name") == Attribute(L"name"))
                other->m_attributes.erase(attribute);
        }
    }
    if (on)
        m_attributes[attribute] = attribute;
    else
        m_attributes.erase(attribute);
}

bool Element::IsNamed(const Text& name) const
{
    return !name.empty() && (EqualsNoCase(Attribute(L"id"), name) || EqualsNoCase(Attribute(L"name"), name));
}

Elements Element::Descendants(const Text& tag) const
{
    Elements found;
    for (const auto& child : m_children)
    {
        if (tag == L"*" ? child->m_tag != kTextTag : child->m_tag == tag)
            found.push_back(child);
        const Elements below = child->Descendants(tag);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

Element* Element::Closest(const Text& tag)
{
    if (m_tag == tag)
        return this;
    return m_parent ? m_parent->Closest(tag) : nullptr;
}

void Element::Append(Element& child)
{
    // An element has one parent at most, so it leaves the old one first. That also closes its
    // frames, and a frame element that is moved gets a new frame from the next OpenFrames.
    child.Remove();
    child.m_parent = this;
    m_children.emplace_back(&child);
}

void Element::Remove()
{
    CloseFrames();
    if (Element* parent = std::exchange(m_parent, nullptr))
        std::erase(parent->m_children, this);
}

void Element::RemoveChildren()
{
    // Loops over a copy because Remove erases from m_children.
    for (const auto& child : Elements(m_children))
        child->Remove();
}

void Element::OpenFrames()
{
    // The check for m_frame lets callers run this over the same tree again: only frame elements
    // without a frame get one.
    if (IsFrame() && !m_frame && !m_document->IsClosed())
    {
        m_frame = m_document->Owner().AddChild(*this);
        m_frame->Request(Attribute(L"src").empty() ? L"about:blank" : Resolve(m_document->Url(), Attribute(L"src")));
    }
    for (const auto& child : m_children)
        child->OpenFrames();
}

void Element::CloseFrames()
{
    if (const ComPtr<Frame> frame = std::move(m_frame))
        frame->Detach();
    for (const auto& child : m_children)
        child->CloseFrames();
}

Text Element::InnerText() const
{
    Text text = m_tag == L"br" ? L"\r\n" : m_text;
    // Script below is left out, but a script element asked directly gives its own source, which
    // RunScripts needs.
    for (const auto& child : m_children)
        text += child->m_tag == L"script" ? L"" : child->InnerText();
    return text;
}

void Element::SetInnerText(const Text& text)
{
    RemoveChildren();
    m_text = text;
}

Text Element::InnerHTML() const
{
    Text markup = m_tag == L"script" ? InnerText() : Escaped(m_text);
    for (const auto& child : m_tag == L"script" ? Elements() : m_children)
        markup += child->OuterHTML();
    return markup;
}

Text Element::OuterHTML() const
{
    if (m_tag == kTextTag)
        return InnerHTML();

    Text markup = L"<" + m_tag;
    for (const auto& [name, value] : m_attributes)
    {
        Text quoted = Escaped(value);
        ReplaceAll(quoted, L"\"", L"&quot;");
        markup += L" " + name + L"=\"" + quoted + L"\"";
    }
    const bool neverHasContent = m_tag == L"br" || m_tag == L"hr" || m_tag == L"img" || m_tag == L"input";
    return markup + (neverHasContent ? L"/>" : L">" + InnerHTML() + L"</" + m_tag + L">");
}

void Element::SetInnerHTML(const Text& markup)
{
    SetInnerText({});
    // ParseInto adds nothing on failure, so the fallback starts from an empty element. Frames in
    // the markup are not opened here; put_innerHTML and RunScripts see to that.
    if (!ParseInto(*m_document, *this, markup))
    {
        Report(m_document->Url(), L"not well-formed, and taken as text: " + markup.substr(0, 200));
        SetInnerText(markup);
    }
}

Elements Element::Fields() const
{
    Elements fields = Descendants();
    std::erase_if(fields, [](const auto& field) {
        const Text& tag = field->m_tag;
        return tag != L"input" && tag != L"select" && tag != L"textarea" && tag != L"button";
    });
    return fields;
}

Text Element::FieldValue() const
{
    if (Has(L"value") || m_tag == L"input")
        return Attribute(L"value");

    // A select gives the value of its first selected option, or else of its first option. An
    // option without a value attribute gives its text, as does a textarea. With options "1" and
    // "2" and the second selected, the result is "2".
    const Elements options = Descendants(L"option");
    for (const auto& option : options)
    {
        if (option->Has(L"selected"))
            return option->FieldValue();
    }
    return options.empty() ? InnerText() : options.front()->FieldValue();
}

bool Element::Fire(const Text& event, Element* source)
{
    // A function assigned by script wins over the attribute in the markup; with neither, Handle
    // gets empty text and returns true.
    const Value handler = Stored(event).AsObject() ? Stored(event) : Value(Attribute(event));
    return m_document->Handle(handler, static_cast<IDispatchEx*>(this), source);
}

HRESULT Element::click()
{
    if (Has(L"disabled"))
        return S_OK;

    const Document::InUse inUse(*m_document);
    const Text type = Attribute(L"type");
    // The state changes before the handlers run, so they see the new one, and a cancelled click
    // does not change it back. A radio button stays checked when clicked again.
    if (type == L"checkbox" || type == L"radio")
        SetFlag(L"checked", type == L"radio" || !Has(L"checked"));

    bool proceed = true;
    // The click bubbles up through the ancestors. The &= still calls Fire after a handler has
    // returned false, so a cancel stops the default action but not the other handlers.
    for (Element* element = this; element; element = element->m_parent)
        proceed &= element->Fire(L"onclick", this);
    if (!proceed)
        return S_OK;

    // A link around the element comes before a form. The onsubmit handler is fired here and not in
    // submit(), so a form that script submits goes out without it.
    if (const Element* link = Closest(L"a"); link && link->Has(L"href"))
        m_document->Follow(link->Attribute(L"href"), link->Attribute(L"target"));
    else if (Element* form = Closest(L"form"); form && type == L"submit" && form->Fire(L"onsubmit", form))
        form->submit();
    return S_OK;
}

HRESULT Element::submit()
{
    Text query;
    for (const auto& field : Fields())
    {
        const Text type = field->Attribute(L"type");
        // Fields without a name and boxes that are not checked are left out: q with "a b" and page
        // with "2" give "?q=a%20b&page=2".
        if (field->Has(L"name") && (field->Has(L"checked") || (type != L"checkbox" && type != L"radio")))
            query +=
                (query.empty() ? L"?" : L"&") + field->Attribute(L"name") + L"=" + FormEncoded(field->FieldValue());
    }
    m_document->Follow(Attribute(L"action") + query, Attribute(L"target"));
    return S_OK;
}
} // namespace standin
