// How deep categories nest is the server's choice, so nothing here recurses.
#include "content/DamCategories.h"

#include "content/DamAuthenticationInfo.h"
#include "nvxvka/base/XmlHelper.h"
#include "platform/Text.h"

#include <algorithm>
#include <deque>

namespace
{
constexpr wchar_t kName[] = L"name";
constexpr wchar_t kCategoryId[] = L"categoryId";
constexpr wchar_t kHasAssets[] = L"hasAssets";
constexpr wchar_t kCategoryPaths[] = L"categoryPaths";

// Empty pieces count, a last one too.
std::vector<std::wstring_view> Pieces(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring_view> pieces;
    for (size_t start = 0; start <= text.size(); start += pieces.back().size() + 1)
        pieces.push_back(text.substr(start, text.find(separator, start) - start));
    return pieces;
}

std::wstring_view FirstStep(std::wstring_view path) { return path.substr(0, path.find(L'/')); }

bool HasAssets(IXMLDOMNode* category) { return EqualsNoCase(Dom::Attribute(category, kHasAssets), L"true"); }

IXMLDOMNodePtr AppendCopy(IXMLDOMNode* parent, IXMLDOMNode* category, const CString& labelKey)
{
    const IXMLDOMNodePtr copy = Dom::AppendElement(parent, L"node");
    for (const wchar_t* always : {kName, kHasAssets})
        Dom::SetAttribute(copy, always, Dom::Attribute(category, always));
    for (const wchar_t* optional : {L"icon_image_url", labelKey.GetString(), L"preview_image_url"})
    {
        if (const CString value = Dom::Attribute(category, optional); !value.IsEmpty())
            Dom::SetAttribute(copy, optional, value);
    }
    return copy;
}

// A category of the merged tree, and the service's categories whose children have yet to go into it.
struct Merge
{
    IXMLDOMNodePtr destination;
    std::vector<IXMLDOMNodePtr> sources;
};

// Merges one level, and leaves those below it in the queue.
void MergeCategoryNodes(const Merge& merge, const CString& labelKey, std::deque<Merge>& queue)
{
    std::map<std::wstring, Merge*> children;
    for (const IXMLDOMNodePtr& source : merge.sources)
    {
        for (const IXMLDOMNodePtr& category : Dom::ChildElements(source))
        {
            Merge*& match = children[ToLower(Dom::Attribute(category, kName))];
            if (!match)
                match = &queue.emplace_back(Merge{AppendCopy(merge.destination, category, labelKey), {}});
            else if (HasAssets(category) && !HasAssets(match->destination))
                Dom::SetAttribute(match->destination, kHasAssets, L"true");
            match->sources.push_back(category);
        }
    }
}
} // namespace

void RecordRootCategories(IXMLDOMNode* nodes, CDamAuthenticationInfo& session)
{
    session.ClearRootCategories();
    for (const IXMLDOMNodePtr& category : Dom::ChildElements(nodes))
    {
        const CString name = Dom::Attribute(category, kName);
        session.AddRootCategoryName(name);
        if (const CString groups = Dom::Attribute(category, L"groups"); !groups.IsEmpty())
        {
            for (const std::wstring_view group : Pieces(groups, L','))
                session.AddRootPath(group, name);
        }
    }
}

IXMLDOMDocumentPtr BuildLocalizedCategoryTree(IXMLDOMNode* nodes, const CString& labelKey)
{
    const IXMLDOMDocumentPtr tree = Dom::Parse(L"<nodes></nodes>");
    const IXMLDOMNodePtr root = Dom::AppendElement(Dom::Root(tree), L"node");
    const std::vector<IXMLDOMNodePtr> topLevel = Dom::ChildElements(nodes);
    Dom::SetAttribute(root, kName, L"Root");
    Dom::SetAttribute(root, kHasAssets, std::ranges::any_of(topLevel, HasAssets) ? L"true" : L"false");

    for (std::deque<Merge> queue{{root, topLevel}}; !queue.empty(); queue.pop_front())
        MergeCategoryNodes(queue.front(), labelKey, queue);
    return tree;
}

CString CategoryIdToPath(IXMLDOMNode* nodes, const CString& id)
{
    IXMLDOMNodePtr category = XmlHelper::FindByAttribute(nodes, L".//node", kCategoryId, id);
    CString path = Dom::Attribute(category, kName);
    for (category = Dom::Parent(category); Dom::Name(category) == L"node"; category = Dom::Parent(category))
        path = Dom::Attribute(category, kName) + L'/' + path;
    return path;
}

CString CategoryPathToId(IXMLDOMNode* nodes, const CString& path)
{
    // Nothing follows a last "/", so it names the category before it: an upload into one without a name ends so.
    std::wstring_view steps = path;
    if (steps.ends_with(L'/'))
        steps.remove_suffix(1);

    IXMLDOMNodePtr category = nodes;
    for (const std::wstring_view step : Pieces(steps, L'/'))
        category = XmlHelper::FindByAttribute(category, L"node", kName, step);
    return Dom::Attribute(category, kCategoryId);
}

CString GetMirrorCategoryPath(const CString& path)
{
    std::wstring_view top = FirstStep(path);
    const CString rest = path.Mid(static_cast<int>(top.size()));
    if (top == L"All")
        return {};

    // The mirror goes without a version such as "X64". A bare "x" at the end counts as one: the service agrees.
    if (const size_t mark = top.find_last_not_of(L"0123456789");
        mark != top.npos && (top[mark] == L'X' || top[mark] == L'x'))
        top = top.substr(0, mark);
    return L"All/" + CString(top) + rest;
}

void FilterAssetCategoryPaths(const CDamAuthenticationInfo& session, IXMLDOMNode* asset)
{
    const std::vector<CString>& known = session.GetRootCategoryNames();
    for (const IXMLDOMNodePtr& path : Dom::SelectNodes(Dom::SelectNode(asset, kCategoryPaths), kCategoryPaths))
    {
        if (std::ranges::find(known, CString(FirstStep(Dom::Text(path)))) == known.end())
            Dom::Remove(path);
    }
}

void FilterSearchCategoryPaths(const CDamAuthenticationInfo& session, IXMLDOMNode* nodes)
{
    for (const IXMLDOMNodePtr& result : Dom::SelectNodes(nodes, L"multiRef"))
    {
        for (const IXMLDOMNodePtr& asset : Dom::SelectNodes(result, L"asset"))
        {
            if (!Dom::SelectNode(asset, kCategoryPaths))
                break;
            FilterAssetCategoryPaths(session, asset);
        }
    }
}
