/*
 * Finds elements by name among a node's direct children and loads the document they come from.
 * Load comes before GetRootNode.
 */
#include "imports/NvxXml.h"

WXmlNode WXmlNode::GetNode(const WXPath& path) const
{
    for (const IXMLDOMNodePtr& child : Dom::ChildElements(m_node))
    {
        if (Dom::Name(child) == path.ElementName())
            return WXmlNode(child);
    }
    return WXmlNode();
}

bool WXmlNode::GetNode(const WXPath& path, WXmlNode& found) const
{
    // Overwritten in either case: when nothing matches, the caller's node becomes an empty one.
    found = GetNode(path);
    return found.m_node.Get() != nullptr;
}

WXmlDoc::WXmlDoc(bool preserveWhiteSpace)
{
    // Has to be set before Load, since MSXML applies it while parsing. If no document could be
    // created, Load answers false.
    if (m_document)
        m_document->put_preserveWhiteSpace(preserveWhiteSpace ? VARIANT_TRUE : VARIANT_FALSE);
}

bool WXmlDoc::Load(const CString& path) { return m_document && Dom::LoadFile(m_document, path); }

WXmlNode WXmlDoc::GetRootNode() const { return WXmlNode(Dom::Root(m_document)); }
