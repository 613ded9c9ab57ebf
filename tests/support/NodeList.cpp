#include "tests/support/NodeList.h"

#include "platform/Com.h"

#include <msxml2.h>

namespace test
{
std::wstring IdOf(IXMLDOMNode* message)
{
    if (!message)
        return L"null";

    ComPtr<IXMLDOMNamedNodeMap> attributes;
    ComPtr<IXMLDOMNode> id;
    Bstr text;
    ThrowIfFailed(message->get_attributes(attributes.Put()));
    if (attributes->getNamedItem(Bstr::Adopt(SysAllocString(L"id")), id.Put()) == S_OK)
        ThrowIfFailed(id->get_text(text.Put()));
    return std::wstring(text.View());
}

std::wstring IdsOf(IXMLDOMNodeList* messages)
{
    if (!messages)
        return L"null";

    std::wstring ids;
    ComPtr<IXMLDOMNode> message;
    for (long index = 0; messages->get_item(index, message.Put()) == S_OK; ++index)
        ids += (index > 0 ? L"," : L"") + IdOf(message);
    return ids;
}
} // namespace test
