// From XHTML to elements.
#include "tests/support/browser/Document.h"

#include "platform/Dom.h"
#include "platform/Text.h"
#include "tests/support/browser/Control.h"

#include <algorithm>

namespace standin
{
namespace
{
void Erase(Text& markup, std::wstring_view from, std::wstring_view to)
{
    if (const size_t start = FindNoCase(markup, from); start != markup.npos)
        markup.erase(start, markup.find(to, start) + to.size() - start);
}

Text WithXmlEntities(Text markup)
{
    const std::pair<const wchar_t*, const wchar_t*> entities[] = {
        {L"&nbsp;", L"\u00A0"},   {L"&copy;", L"\u00A9"},   {L"&laquo;", L"\u00AB"},  {L"&raquo;", L"\u00BB"},
        {L"&middot;", L"\u00B7"}, {L"&times;", L"\u00D7"},  {L"&ndash;", L"\u2013"},  {L"&mdash;", L"\u2014"},
        {L"&hellip;", L"\u2026"}, {L"&lsaquo;", L"\u2039"}, {L"&rsaquo;", L"\u203A"},
    };
    for (const auto& [name, character] : entities)
        ReplaceAll(markup, name, character);

    ReplaceAll(markup, L"&", L"&amp;");
    for (const Text known : {L"lt;", L"gt;", L"quot;", L"apos;", L"#", L"amp;"})
        ReplaceAll(markup, L"&amp;" + known, L"&" + known);
    return markup;
}

// Allows what HTML does and every page relies on: a document type, a bare "&", and anything inside a script.
Text AsXml(Text markup)
{
    Erase(markup, L"<?xml", L"?>");
    Erase(markup, L"<!DOCTYPE", L">");

    Text xml;
    size_t done = 0;
    for (size_t tag = 0; (tag = markup.find(L"<script", done)) != markup.npos;)
    {
        const size_t start = markup.find(L'>', tag) + 1;
        const size_t end = markup.find(L"</script>", start);
        if (end == markup.npos)
            break;

        Text script = markup.substr(start, end - start);
        ReplaceAll(script, L"&", L"&amp;");
        ReplaceAll(script, L"<", L"&lt;");
        ReplaceAll(script, L">", L"&gt;");
        xml += WithXmlEntities(markup.substr(done, start - done)) + script;
        done = end;
    }
    return xml + WithXmlEntities(markup.substr(done));
}

void CopyChildren(Document& document, IXMLDOMNode* from, Element& to)
{
    IXMLDOMNodeListPtr children;
    from->get_childNodes(children.Put());
    for (const IXMLDOMNodePtr& node : Dom::Items(children))
    {
        DOMNodeType type = NODE_INVALID;
        node->get_nodeType(&type);
        if (type == NODE_TEXT || type == NODE_CDATA_SECTION)
        {
            Variant value;
            node->get_nodeValue(value.Put());
            Element* text = document.CreateElement(Element::kTextTag);
            text->SetInnerText(VariantToText(value));
            to.Append(*text);
        }
        else if (type == NODE_ELEMENT)
        {
            Element* element = document.CreateElement(Dom::Name(node).GetString());
            for (const IXMLDOMNodePtr& attribute : Dom::SelectNodes(node, L"@*"))
                element->SetAttribute(Dom::Name(attribute).GetString(), Dom::Text(attribute).GetString());
            CopyChildren(document, node, *element);
            to.Append(*element);
        }
    }
}
} // namespace

bool ParseInto(Document& document, Element& parent, Text markup)
{
    const auto xml = Dom::CreateDocument();
    xml->put_preserveWhiteSpace(VARIANT_TRUE);
    if (!Dom::LoadText(xml, L"<markup>" + AsXml(std::move(markup)) + L"</markup>"))
        return false;
    CopyChildren(document, Dom::Root(xml), parent);
    return true;
}
} // namespace standin
