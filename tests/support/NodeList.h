// Reads the engine's messages with MSXML alone, as a host does.
#pragma once

#include <string>

struct IXMLDOMNode;
struct IXMLDOMNodeList;

namespace test
{
// A message's "id", and those of a list as "1,2,3". Both are "null" for a null pointer.
std::wstring IdOf(IXMLDOMNode* message);
std::wstring IdsOf(IXMLDOMNodeList* messages);
} // namespace test
