// MSXML's document object model with owned results. A call that MSXML fails, such as a selection that is not valid,
// throws ComError. A null node has no children, attributes or text; changing one throws.
#pragma once

#include "CString.h"
#include "platform/Com.h"

#include <msxml2.h>

#include <optional>
#include <string_view>
#include <vector>

// MinGW's headers attach no identifiers to these interfaces.
// clang-format off
__CRT_UUID_DECL(IXMLDOMNode,             0x2933BF80, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)
__CRT_UUID_DECL(IXMLDOMDocument,         0x2933BF81, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)
__CRT_UUID_DECL(IXMLDOMNodeList,         0x2933BF82, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)
__CRT_UUID_DECL(IXMLDOMElement,          0x2933BF86, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)
__CRT_UUID_DECL(IXMLDOMDocument2,        0x2933BF95, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)
__CRT_UUID_DECL(IXMLDOMSchemaCollection, 0x373984C8, 0xB845, 0x449B, 0x91, 0xE7, 0x45, 0xAC, 0x83, 0x03, 0x6A, 0xDE)
// clang-format on

using IXMLDOMDocumentPtr = ComPtr<IXMLDOMDocument>;
using IXMLDOMDocument2Ptr = ComPtr<IXMLDOMDocument2>;
using IXMLDOMElementPtr = ComPtr<IXMLDOMElement>;
using IXMLDOMNodePtr = ComPtr<IXMLDOMNode>;
using IXMLDOMNodeListPtr = ComPtr<IXMLDOMNodeList>;

namespace Dom
{
// An empty, synchronous document that resolves nothing external; null when MSXML is not to be had.
IXMLDOMDocument2Ptr CreateDocument() noexcept;

// The only ways in which XML enters the library. They answer false, and leave the document empty, for what is not
// well-formed and for a document type declaration, which is refused before any entity is expanded.
bool LoadText(IXMLDOMDocument* document, std::wstring_view xml);
bool LoadBytes(IXMLDOMDocument* document, std::string_view bytes);
bool LoadFile(IXMLDOMDocument* document, const wchar_t* path);

// A new document loaded from a text, or from a file; null when that fails.
IXMLDOMDocument2Ptr Parse(std::wstring_view xml);
IXMLDOMDocument2Ptr ParseFile(const wchar_t* path);

void SetProperty(IXMLDOMDocument* document, std::wstring_view name, const VARIANT& value);
IXMLDOMElementPtr Root(IXMLDOMDocument* document);

// The first match, or null; the matches as MSXML's own list; and the matches for a loop. An expression that comes
// from outside needs a document whose "SelectionLanguage" is "XPath": Wine's parser of the default language can crash
// on one that is malformed.
IXMLDOMNodePtr SelectNode(IXMLDOMNode* context, std::wstring_view expression);
IXMLDOMNodeListPtr SelectNodeList(IXMLDOMNode* context, std::wstring_view expression);
std::vector<IXMLDOMNodePtr> SelectNodes(IXMLDOMNode* context, std::wstring_view expression);

// Snapshots, so that the tree may be changed while they are walked.
std::vector<IXMLDOMNodePtr> Items(IXMLDOMNodeList* list);
std::vector<IXMLDOMNodePtr> ChildElements(IXMLDOMNode* parent);

long Count(IXMLDOMNodeList* list);
IXMLDOMNodePtr Parent(IXMLDOMNode* node);
CString Name(IXMLDOMNode* node);
CString Text(IXMLDOMNode* node);
CString Xml(IXMLDOMNode* node);

// An element's attribute. FindAttribute tells a missing one from an empty one; Attribute does not.
std::optional<CString> FindAttribute(IXMLDOMNode* element, std::wstring_view name);
CString Attribute(IXMLDOMNode* element, std::wstring_view name);

void SetAttribute(IXMLDOMNode* element, std::wstring_view name, std::wstring_view value);
void SetText(IXMLDOMNode* node, std::wstring_view text);

// A new, last child element of the parent, in the parent's namespace.
IXMLDOMNodePtr AppendElement(IXMLDOMNode* parent, std::wstring_view name);

// Moves the node to the end of the parent's children, and answers it.
IXMLDOMNodePtr Append(IXMLDOMNode* parent, IXMLDOMNode* node);

// Takes the node out of its parent, when it has one.
void Remove(IXMLDOMNode* node);

IXMLDOMNodePtr Clone(IXMLDOMNode* node, bool deep = true);
} // namespace Dom
