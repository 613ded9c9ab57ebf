// As much of an XML reader as the product's settings files need. A failure inside MSXML throws ComError.
#pragma once

#include "platform/Dom.h"

// Selects the first child element of a name.
class WXPath
{
public:
    explicit WXPath(const wchar_t* elementName) : m_elementName(elementName) {}

    const CString& ElementName() const { return m_elementName; }

private:
    CString m_elementName;
};

class WXmlValueAccessor
{
public:
    explicit WXmlValueAccessor(IXMLDOMNode* node) : m_node(node) {}

    CString GetString() const { return Dom::Text(m_node); }

private:
    IXMLDOMNodePtr m_node;
};

// An element, or none, which has no children and no text. It must not outlive its document.
class WXmlNode
{
public:
    explicit WXmlNode(IXMLDOMNode* node = nullptr) : m_node(node) {}

    WXmlNode GetNode(const WXPath& path) const;
    bool GetNode(const WXPath& path, WXmlNode& found) const;
    WXmlValueAccessor Value() const { return WXmlValueAccessor(m_node); }

private:
    IXMLDOMNodePtr m_node;
};

// Used on one thread, which need not have initialised COM.
class WXmlDoc
{
public:
    explicit WXmlDoc(bool preserveWhiteSpace);

    bool Load(const CString& path);
    WXmlNode GetRootNode() const;

private:
    ComApartment m_apartment; // first, so that it outlasts the document
    IXMLDOMDocument2Ptr m_document = Dom::CreateDocument();
};
