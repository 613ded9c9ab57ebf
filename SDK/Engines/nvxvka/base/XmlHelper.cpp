#include "nvxvka/base/XmlHelper.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"

#include <algorithm>
#include <functional>

namespace
{
[[noreturn]] void ThrowLastError()
{
    const DWORD error = GetLastError();
    throw ComError(error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error));
}

auto HasAttribute(std::wstring_view name, std::wstring_view value)
{
    return [=](const IXMLDOMNodePtr& node) {
        const auto found = Dom::FindAttribute(node, name);
        return found && *found == value;
    };
}
} // namespace

namespace XmlHelper
{
XmlResult CreateDocument(IXMLDOMDocument2Ptr& document)
{
    document = Dom::CreateDocument();
    return document ? XmlResult() : XmlResult(XmlResult::MsxmlError, L"could not create MSXML document");
}

void SetSelectionNamespaces(IXMLDOMDocument* document)
{
    const CString bindings = FormatText(L"xmlns='%s' xmlns:dm='%s' xmlns:wm='%s'", kDynamicMessagesNamespace,
                                        kDynamicMessagesNamespace, kWorkflowMessagesNamespace);
    Dom::SetProperty(document, L"SelectionNamespaces", Variant(bindings));
}

XmlResult LoadXmlFile(IXMLDOMDocument* document, const CString& path)
{
    if (!FileExists(path))
    {
        Log(LogLevel::Normal, L"Error, XML file could not be found: %s", path);
        return XmlResult::InvalidXml;
    }

    try
    {
        if (Dom::LoadFile(document, path))
        {
            SetSelectionNamespaces(document);
            return XmlResult::Success;
        }
        Log(LogLevel::Normal, L"Error, invalid XML file: %s", path);
    }
    catch (const ComError& error)
    {
        Log(LogLevel::Normal, L"Error: %s", error.Message());
    }
    return XmlResult::InvalidXml;
}

XmlResult CreateAndLoadXmlFile(IXMLDOMDocument2Ptr& document, const CString& path)
{
    const XmlResult created = CreateDocument(document);
    return created.Succeeded() ? LoadXmlFile(document, path) : created;
}

XmlResult SaveXmlFile(IXMLDOMDocument* document, const CString& path)
{
    SetSelectionNamespaces(document);

    FileReplacement replacement(path);
    if (!replacement)
        ThrowLastError();
    if (ThrowIfFailed(document->save(Variant(replacement.StagingPath()))) != S_OK)
        throw ComError(E_FAIL);
    if (!replacement.Commit())
        ThrowLastError();
    return XmlResult::Success;
}

XmlResult SaveNodeAsDocument(IXMLDOMNode* node, const CString& path, IXMLDOMDocument2Ptr& document)
{
    // The node may owe its life to the document that is about to be let go.
    const IXMLDOMNodePtr root = node;
    if (!CreateDocument(document).Succeeded())
        return XmlResult::ExtractionError;
    if (!root)
        return XmlResult::Success;

    ComPtr<IXMLDOMProcessingInstruction> declaration;
    ThrowIfFailed(document->createProcessingInstruction(Bstr(L"xml"), Bstr(L"version=\"1.0\" encoding=\"utf-8\" "),
                                                        declaration.Put()));
    Dom::Append(document, declaration);

    // A copy brings its namespaces along, whereas Wine leaves a moved node pointing into its old document.
    Dom::Append(document, Dom::Clone(root));
    Dom::Remove(root);
    return SaveXmlFile(document, path);
}

CString GetNodeText(IXMLDOMNode* node, const CString& expression)
{
    return Dom::Text(Dom::SelectNode(node, expression));
}

bool SetNodeText(IXMLDOMNode* node, const CString& expression, const CString& text)
{
    const IXMLDOMNodePtr found = Dom::SelectNode(node, expression);
    if (found)
        Dom::SetText(found, text);
    return found != nullptr;
}

bool SetAttribute(IXMLDOMNode* element, const CString& name, const CString& value)
{
    Dom::SetAttribute(element, name, value);
    return true;
}

std::vector<IXMLDOMNodePtr> FindAllByAttribute(IXMLDOMNode* context, std::wstring_view path, std::wstring_view name,
                                               std::wstring_view value)
{
    std::vector<IXMLDOMNodePtr> nodes = Dom::SelectNodes(context, path);
    std::erase_if(nodes, std::not_fn(HasAttribute(name, value)));
    return nodes;
}

IXMLDOMNodePtr FindByAttribute(IXMLDOMNode* context, std::wstring_view path, std::wstring_view name,
                               std::wstring_view value)
{
    const std::vector<IXMLDOMNodePtr> nodes = Dom::SelectNodes(context, path);
    const auto found = std::ranges::find_if(nodes, HasAttribute(name, value));
    return found != nodes.end() ? *found : nullptr;
}
} // namespace XmlHelper
