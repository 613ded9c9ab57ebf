// What script and the host see of elements.
#include "tests/support/browser/Document.h"

#include "platform/Text.h"
#include "tests/support/browser/Control.h"

#include <algorithm>

namespace standin
{
namespace
{
Element& ElementOf(const Value& value)
{
    // An object of the script engine has no type information for a cast to look at.
    const auto element = QueryAs<IHTMLElement>(value.AsObject());
    // Objects that are not elements end here. What passes is cast on the rule that an IHTMLElement
    // reaching this function is an Element.
    if (!element)
        throw ComError(E_INVALIDARG);
    return static_cast<Element&>(*element);
}
} // namespace

void Element::DefineTreeMembers()
{
    Property(L"tagName", [this] { return ToUpper(m_tag); });
    Property(L"parentNode", [this] { return m_parent; });
    Property(L"firstChild", [this] { return m_children.empty() ? nullptr : m_children.front().Get(); });
    Property(L"childNodes", [this] { return Collect(m_children); });
    Property(L"elements", [this] { return Collect(Fields()); });
    Property(L"form", [this] { return Closest(L"form"); });
    Property(L"contentWindow", [this] { return m_frame ? m_frame->Window() : nullptr; });
    Property(
        L"innerText", [this] { return InnerText(); }, [this](const Value& text) { SetInnerText(text.AsText()); });
    // Goes through put_innerHTML and not SetInnerHTML, so that frames in the new markup are
    // opened.
    Property(
        L"innerHTML", [this] { return InnerHTML(); },
        [this](const Value& markup) { put_innerHTML(Bstr(markup.AsText())); });

    Method(L"getElementsByTagName",
           [this](const Arguments& in) { return Collect(Descendants(ToLower(in[0].AsText()))); });
    Method(L"appendChild", [this](const Arguments& in) {
        Append(ElementOf(in[0]));
        OpenFrames();
        return in[0];
    });
    Method(L"removeChild", [](const Arguments& in) {
        ElementOf(in[0]).Remove();
        return in[0];
    });
    Method(L"replaceChild", [this](const Arguments& in) {
        Element& replacement = ElementOf(in[0]);
        Element& old = ElementOf(in[1]);
        // The replacement leaves its old place first, since it may be an earlier sibling: with
        // children A, B, C and A replacing C, the list becomes B, C, so C is found at 1 and the
        // result is B, A.
        replacement.Remove();
        const auto place = std::ranges::find(m_children, &old, &ComPtr<Element>::Get);
        if (place == m_children.end())
            throw ComError(E_INVALIDARG);
        // Erasing the old child invalidates the iterator, so the position is kept as a number.
        const auto index = place - m_children.begin();
        old.Remove();
        replacement.m_parent = this;
        m_children.emplace(m_children.begin() + index, &replacement);
        OpenFrames();
        return in[1];
    });
    Method(L"click", [this](const Arguments&) { click(); });
    Method(L"submit", [this](const Arguments&) { submit(); });
    Method(L"focus", [](const Arguments&) {});
}

void Element::DefineAttributeMembers()
{
    for (const Text name :
         {L"id", L"name", L"type", L"href", L"src", L"title", L"alt", L"target", L"action", L"className"})
    {
        const Text attribute = name == L"className" ? L"class" : name;
        // The lambdas copy the attribute's name because they outlive the loop variables.
        Property(
            name, [=, this] { return Attribute(attribute); },
            [=, this](const Value& value) { SetAttribute(attribute, value.AsText()); });
    }
    for (const Text name : {L"checked", L"disabled", L"selected"})
    {
        // A flag is true when the attribute is present, whatever its value, so writing false
        // erases it.
        Property(
            name, [=, this] { return Has(name); }, [=, this](const Value& on) { SetFlag(name, on.AsFlag()); });
    }
    // Reading works the value out, for a select from its options; writing stores a value
    // attribute, which FieldValue then prefers to the options.
    Property(
        L"value", [this] { return FieldValue(); },
        [this](const Value& value) { SetAttribute(L"value", value.AsText()); });
    // The object is made at first use and then kept, so what script sets on it is there at the
    // next read.
    Property(L"style", [this] {
        if (!m_style)
            m_style = MakeComObject<PlainObject>();
        return m_style.Get();
    });

    Method(L"getAttribute", [this](const Arguments& in) {
        Value value;
        getAttribute(Bstr(in[0].AsText()), 0, &value);
        return value;
    });
    Method(L"setAttribute", [this](const Arguments& in) { SetAttribute(in[0].AsText(), in[1].AsText()); });
    Method(L"removeAttribute", [this](const Arguments& in) { m_attributes.erase(ToLower(in[0].AsText())); });
}

std::optional<Value> Element::Item(const Text& name)
{
    // Only a form answers here, giving its fields by index, id or name; other elements report
    // nothing found.
    Element* field = m_tag == L"form" ? Collection::Find(Fields(), name) : nullptr;
    return field ? std::optional<Value>(field) : std::nullopt;
}

HRESULT Element::item(VARIANT name, VARIANT, IDispatch** found)
{
    return HandOut(Collection::Find(Fields(), VariantToText(name)), found);
}

HRESULT Element::getAttribute(BSTR name, LONG, VARIANT* value)
{
    // An absent attribute gives a null object and an empty one gives empty text, so callers can
    // tell them apart. An input without a type still answers "text". Detach passes ownership of
    // the result to the caller.
    const Text text = Attribute(ToLower(name));
    *value = (Has(ToLower(name)) || !text.empty() ? Value(text) : Value(static_cast<Element*>(nullptr))).Detach();
    return S_OK;
}

HRESULT Element::get_tagName(BSTR* tag) { return HandOut(ToUpper(m_tag), tag); }

HRESULT Element::put_innerHTML(BSTR markup)
{
    SetInnerHTML(OrEmpty(markup));
    OpenFrames();
    return S_OK;
}

HRESULT Element::put_checked(VARIANT_BOOL checked)
{
    // Unlike click(), this runs no handlers.
    SetFlag(L"checked", checked);
    return S_OK;
}

HRESULT Element::put_src(BSTR url)
{
    SetAttribute(L"src", OrEmpty(url));
    return S_OK;
}

Collection::Collection(Elements elements) : m_elements(std::move(elements))
{
    Property(L"length", [this] { return static_cast<int>(m_elements.size()); });
    Method(L"item", [this](const Arguments& in) { return Find(m_elements, in[0].AsText()); });
}

Element* Collection::Find(const Elements& elements, const Text& name)
{
    for (size_t index = 0; index < elements.size(); ++index)
    {
        // Index and name are tested together at each position, and the first hit wins: "1" gives
        // the element at 0 if that has the id "1", and otherwise the one at 1. An empty name finds
        // nothing.
        if (name == std::to_wstring(index) || elements[index]->IsNamed(name))
            return elements[index];
    }
    return nullptr;
}

std::optional<Value> Collection::Item(const Text& name)
{
    Element* element = Find(m_elements, name);
    return element ? std::optional<Value>(element) : std::nullopt;
}

HRESULT Collection::get_length(LONG* length)
{
    *length = static_cast<LONG>(m_elements.size());
    return S_OK;
}

HRESULT Collection::item(VARIANT name, VARIANT, IDispatch** found)
{
    // The VARIANT is turned into text so that one search serves both positions and names.
    return HandOut(Find(m_elements, VariantToText(name)), found);
}
} // namespace standin
