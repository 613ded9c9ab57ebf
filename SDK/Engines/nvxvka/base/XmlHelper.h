// The engine's XML files. Every document loaded or saved here knows the prefixes "dm" and "wm" in selections.
#pragma once

#include "nvxvka/base/XmlResult.h"
#include "platform/Dom.h"

inline constexpr wchar_t kDynamicMessagesNamespace[] = L"urn:nuvix:dynamic-messages";
inline constexpr wchar_t kWorkflowMessagesNamespace[] = L"urn:nuvix:workflow-messages";

namespace XmlHelper
{
// MsxmlError when no document can be made.
XmlResult CreateDocument(IXMLDOMDocument2Ptr& document);

// Binds the two prefixes, for a document that came from elsewhere.
void SetSelectionNamespaces(IXMLDOMDocument* document);

// InvalidXml, and a line in the log, for a file that is missing, in use, not well-formed or has a document type
// declaration.
XmlResult LoadXmlFile(IXMLDOMDocument* document, const CString& path);
XmlResult CreateAndLoadXmlFile(IXMLDOMDocument2Ptr& document, const CString& path);

// Replaces the file, even a read-only one, whole or not at all; the new file keeps the old one's other attributes, such
// as hidden. A failure is thrown as ComError.
XmlResult SaveXmlFile(IXMLDOMDocument* document, const CString& path);

// Takes the node out of its tree and saves it as a new document, declared as UTF-8. A null node writes nothing.
XmlResult SaveNodeAsDocument(IXMLDOMNode* node, const CString& path, IXMLDOMDocument2Ptr& document);

// The text of the first node that the expression selects: empty, or false, when it selects none. An expression that
// is not valid throws ComError.
CString GetNodeText(IXMLDOMNode* node, const CString& expression);
bool SetNodeText(IXMLDOMNode* node, const CString& expression, const CString& text);

bool SetAttribute(IXMLDOMNode* element, const CString& name, const CString& value);

// Those of the nodes that the path selects whose attribute has exactly this value, and the first of them or null.
// The value never becomes part of an expression, so it may hold anything, in either selection language.
std::vector<IXMLDOMNodePtr> FindAllByAttribute(IXMLDOMNode* context, std::wstring_view path, std::wstring_view name,
                                               std::wstring_view value);
IXMLDOMNodePtr FindByAttribute(IXMLDOMNode* context, std::wstring_view path, std::wstring_view name,
                               std::wstring_view value);
} // namespace XmlHelper
