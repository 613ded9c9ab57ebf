#include "dimsgux/store/MsgXml.h"

#include "nvxvka/base/Escape.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/XmlHelper.h"
#include "platform/FileContents.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr size_t kCommandSearchBytes = 65000;
constexpr std::string_view kCommandMarker = "location = 'vkacmd://";

bool Lists(const std::vector<CString>& contexts, const wchar_t* context)
{
    return std::ranges::any_of(contexts, [context](const CString& listed) { return listed == context; });
}
} // namespace

namespace MsgXml
{
CString GetMessageAttribute(IXMLDOMNode* message, const wchar_t* name)
{
    return Dom::Attribute(message, OrEmpty(name));
}

CString GetMessageId(IXMLDOMNode* message) { return GetMessageAttribute(message, L"id"); }

CString GetTitle(IXMLDOMNode* message) { return GetMessageAttribute(message, L"title"); }

CString GetType(IXMLDOMNode* message) { return GetMessageAttribute(message, L"type"); }

int GetPriority(IXMLDOMNode* message) { return _wtoi(GetMessageAttribute(message, L"priority")); }

int GetDuration(IXMLDOMNode* message)
{
    const CString duration = GetMessageAttribute(message, L"duration");
    return duration.IsEmpty() ? -1 : _wtoi(duration);
}

std::int64_t GetModifiedTimestamp(IXMLDOMNode* message)
{
    return _wtoi64(GetMessageAttribute(message, L"modified-timestamp"));
}

CString BuildAttributePredicate(const wchar_t* name, const wchar_t* value)
{
    return FormatText(L"[@%s=%s]", name, QuoteForXPath(OrEmpty(value)));
}

IXMLDOMNodePtr GetMessageNode(IXMLDOMDocument* document, const wchar_t* id)
{
    constexpr std::wstring_view kMessages = L"//messages/message";
    return IsNullOrEmpty(id) ? Dom::SelectNode(document, kMessages)
                             : XmlHelper::FindByAttribute(document, kMessages, L"id", id);
}

CString GetContentPath(IXMLDOMNode* message, const wchar_t* folder, ContentKind kind)
{
    if (GetMessageId(message).IsEmpty() || (kind != ContentKind::Body && kind != ContentKind::Detail))
        return {};

    const IXMLDOMNodePtr content = XmlHelper::FindByAttribute(message, L"contents/content", L"type",
                                                              kind == ContentKind::Body ? L"body" : L"detail");
    WStringEx path = JoinUntrustedPath(OrEmpty(folder), Dom::Attribute(content, L"localpath")).value_or(WStringEx());
    path.Replace(L'/', L'\\');
    return path;
}

CString FindCommandLink(IXMLDOMNode* message, const wchar_t* folder, ContentKind kind)
{
    const std::string bytes = ReadFileContents(GetContentPath(message, folder, kind)).value_or(std::string());
    const std::string_view page = std::string_view(bytes).substr(0, kCommandSearchBytes);
    const size_t marker = page.find(kCommandMarker);
    if (marker == std::string_view::npos)
        return {};

    // Pages write {location = 'vkacmd://...'}, so the closing quote stands just before the brace. The brace is looked
    // for after decoding, because its byte can also be the second half of a double-byte character.
    const CString rest = Decode(page.substr(marker + kCommandMarker.size()), CP_ACP);
    const int brace = rest.Find(L'}');
    return brace > 0 ? rest.Left(brace - 1) : CString();
}

bool GetMessageContexts(IXMLDOMNode* message, std::vector<CString>& contexts)
{
    contexts.clear();
    if (GetMessageId(message).IsEmpty())
        return false;

    for (const IXMLDOMNodePtr& context : Dom::SelectNodes(message, L".//contexts/context"))
        contexts.push_back(Dom::Attribute(context, L"id"));
    return true;
}

bool HasContext(IXMLDOMNode* message, const wchar_t* context)
{
    std::vector<CString> contexts;
    return IsNullOrEmpty(context) || (GetMessageContexts(message, contexts) && Lists(contexts, context));
}

bool MatchesContext(IXMLDOMNode* message, const wchar_t* context)
{
    return IsNullOrEmpty(context) ? !GetMessageId(message).IsEmpty() : IsMessageInContext(message, context);
}

bool IsMessageInContext(IXMLDOMNode* message, const wchar_t* context)
{
    std::vector<CString> contexts;
    return GetMessageContexts(message, contexts) &&
           (contexts.empty() || (!IsNullOrEmpty(context) && Lists(contexts, context)));
}

CString GetLatestModifiedTimestamp(IXMLDOMDocument* document)
{
    std::int64_t latest = 0;
    for (const IXMLDOMNodePtr& message : Dom::SelectNodes(document, L"/messages/message"))
        latest = std::max(latest, GetModifiedTimestamp(message));
    return std::to_wstring(latest);
}
} // namespace MsgXml
