/*
 * Wraps MSXML's node calls so that results come back as owned values and, except in FindAttribute,
 * a failed HRESULT comes back as an exception. Queries on a null node make no MSXML call and
 * answer an empty result, so they can be chained on a selection that found nothing. The string
 * getters share TextProperty, SelectNodes turns a list into a snapshot through Items, and
 * AppendElement creates its node from the parent's document before handing it to Append.
 */
#include "platform/Dom.h"

namespace
{
// The getter is a member pointer, so one body serves the different string properties of a node.
CString TextProperty(IXMLDOMNode* node, HRESULT (STDMETHODCALLTYPE IXMLDOMNode::*get)(BSTR*))
{
    Bstr text;
    if (node)
        ThrowIfFailed((node->*get)(text.Put()));
    return text.View();
}

DOMNodeType TypeOf(const IXMLDOMNodePtr& node)
{
    DOMNodeType type = NODE_INVALID;
    ThrowIfFailed(node->get_nodeType(&type));
    return type;
}

IXMLDOMDocumentPtr DocumentOf(const IXMLDOMNodePtr& node)
{
    // A document has no owner document and get_ownerDocument would answer null for it, so it
    // stands for itself. AppendElement needs this to give an empty document its root.
    if (TypeOf(node) == NODE_DOCUMENT)
        return QueryAs<IXMLDOMDocument>(node);

    IXMLDOMDocumentPtr document;
    ThrowIfFailed(node->get_ownerDocument(document.Put()));
    return document;
}
} // namespace

namespace Dom
{
void SetProperty(IXMLDOMDocument* document, std::wstring_view name, const VARIANT& value)
{
    // setProperty belongs to IXMLDOMDocument2, so the document is first asked for that interface.
    ThrowIfFailed(QueryAs<IXMLDOMDocument2>(document)->setProperty(Bstr(name), value));
}

IXMLDOMElementPtr Root(IXMLDOMDocument* document)
{
    IXMLDOMElementPtr root;
    // An empty document has no root. MSXML reports that with S_FALSE, which is no failure, and the
    // result stays null.
    if (document)
        ThrowIfFailed(document->get_documentElement(root.Put()));
    return root;
}

IXMLDOMNodePtr SelectNode(IXMLDOMNode* context, std::wstring_view expression)
{
    IXMLDOMNodePtr node;
    if (context)
        ThrowIfFailed(context->selectSingleNode(Bstr(expression), node.Put()));
    return node;
}

IXMLDOMNodeListPtr SelectNodeList(IXMLDOMNode* context, std::wstring_view expression)
{
    IXMLDOMNodeListPtr list;
    if (context)
        ThrowIfFailed(context->selectNodes(Bstr(expression), list.Put()));
    return list;
}

std::vector<IXMLDOMNodePtr> SelectNodes(IXMLDOMNode* context, std::wstring_view expression)
{
    return Items(SelectNodeList(context, expression));
}

std::vector<IXMLDOMNodePtr> Items(IXMLDOMNodeList* list)
{
    // Count is 0 for a null list, so the loop below then has no item to fill and never touches the
    // list.
    std::vector<IXMLDOMNodePtr> items(static_cast<size_t>(Count(list)));
    long index = 0;
    for (IXMLDOMNodePtr& item : items)
        ThrowIfFailed(list->get_item(index++, item.Put()));
    return items;
}

std::vector<IXMLDOMNodePtr> ChildElements(IXMLDOMNode* parent)
{
    // By sibling, because a child list finds each item by counting from the first.
    std::vector<IXMLDOMNodePtr> elements;
    IXMLDOMNodePtr child;
    if (parent)
        ThrowIfFailed(parent->get_firstChild(child.Put()));
    // The copy keeps the current node alive while child is overwritten with its next sibling.
    // After the last sibling child is null, which ends the loop.
    while (const IXMLDOMNodePtr current = child)
    {
        if (TypeOf(current) == NODE_ELEMENT)
            elements.push_back(current);
        ThrowIfFailed(current->get_nextSibling(child.Put()));
    }
    return elements;
}

long Count(IXMLDOMNodeList* list)
{
    long count = 0;
    if (list)
        ThrowIfFailed(list->get_length(&count));
    return count;
}

IXMLDOMNodePtr Parent(IXMLDOMNode* node)
{
    IXMLDOMNodePtr parent;
    if (node)
        ThrowIfFailed(node->get_parentNode(parent.Put()));
    return parent;
}

CString Name(IXMLDOMNode* node) { return TextProperty(node, &IXMLDOMNode::get_nodeName); }

CString Text(IXMLDOMNode* node) { return TextProperty(node, &IXMLDOMNode::get_text); }

CString Xml(IXMLDOMNode* node) { return TextProperty(node, &IXMLDOMNode::get_xml); }

std::optional<CString> FindAttribute(IXMLDOMNode* element, std::wstring_view name)
{
    // A name that no attribute can have makes MSXML fail; it is simply not there.
    const auto asElement = QueryAs<IXMLDOMElement>(element);
    Variant value;
    // A missing attribute is reported as S_FALSE, a success code, so the test is for S_OK itself
    // and not for failure.
    if (!asElement || asElement->getAttribute(Bstr(name), value.Put()) != S_OK || value.vt != VT_BSTR)
        return std::nullopt;
    return CString(value.bstrVal);
}

CString Attribute(IXMLDOMNode* element, std::wstring_view name)
{
    return FindAttribute(element, name).value_or(CString());
}

void SetAttribute(IXMLDOMNode* element, std::wstring_view name, std::wstring_view value)
{
    ThrowIfFailed(QueryAs<IXMLDOMElement>(element)->setAttribute(Bstr(name), Variant(value)));
}

void SetText(IXMLDOMNode* node, std::wstring_view text) { ThrowIfFailed(IXMLDOMNodePtr(node)->put_text(Bstr(text))); }

IXMLDOMNodePtr AppendElement(IXMLDOMNode* parent, std::wstring_view name)
{
    // A node's namespace is fixed when it is created, so it has to be read from the parent
    // beforehand. Without it, a child of an element in a default namespace would belong to none.
    const CString space = TextProperty(parent, &IXMLDOMNode::get_namespaceURI);
    IXMLDOMNodePtr element;
    ThrowIfFailed(DocumentOf(parent)->createNode(Variant(int{NODE_ELEMENT}), Bstr(name), Bstr(space), element.Put()));
    return Append(parent, element);
}

IXMLDOMNodePtr Append(IXMLDOMNode* parent, IXMLDOMNode* node)
{
    IXMLDOMNodePtr appended;
    ThrowIfFailed(IXMLDOMNodePtr(parent)->appendChild(node, appended.Put()));
    return appended;
}

void Remove(IXMLDOMNode* node)
{
    IXMLDOMNodePtr removed;
    // Only a parent can remove a node. For a null node, or one that is already detached, Parent is
    // null and nothing happens.
    if (const IXMLDOMNodePtr parent = Parent(node))
        ThrowIfFailed(parent->removeChild(node, removed.Put()));
}

IXMLDOMNodePtr Clone(IXMLDOMNode* node, bool deep)
{
    IXMLDOMNodePtr clone;
    // A shallow clone of an element keeps its attributes but not its children. The clone has no
    // parent until it is inserted.
    ThrowIfFailed(IXMLDOMNodePtr(node)->cloneNode(deep ? VARIANT_TRUE : VARIANT_FALSE, clone.Put()));
    return clone;
}
} // namespace Dom
