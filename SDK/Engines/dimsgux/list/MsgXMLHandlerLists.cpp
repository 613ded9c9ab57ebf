// Which messages a list holds, and in what order.
#include "dimsgux/list/MsgXMLHandler.h"
#include "dimsgux/store/MsgTracker.h"
#include "dimsgux/store/MsgXml.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/XmlHelper.h"

#include <algorithm>
#include <functional>

namespace NVXVKA
{
namespace
{
using Messages = std::vector<IXMLDOMNodePtr>;

// Finds the list at any depth, for documents that wrap it in other elements; kMessagesOfRoot needs
// "messages" to be the root.
constexpr std::wstring_view kMessagesAnywhere = L"//messages/message";
constexpr std::wstring_view kMessagesOfRoot = L"/messages/message";
// Indexed by the numeric value of PushDisplayType, so the order must follow that enumeration.
constexpr const wchar_t* kPushDisplayTypes[] = {L"None", L"Bubble", L"Popup", L"Custom"};
// An unclicked message of priority 5 ranks as 105, ahead of a clicked one of priority 100.
constexpr int kUnclickedPriorityBonus = 100;

// No messages give an empty list, not null; callers that promise null for an empty input test for
// it first.
IXMLDOMNodeListPtr ListOfCopies(const Messages& messages)
{
    const IXMLDOMDocumentPtr document = Dom::Parse(L"<messages/>");
    if (!document)
        return nullptr;

    XmlHelper::SetSelectionNamespaces(document);
    const IXMLDOMElementPtr root = Dom::Root(document);
    // Cloned because appending a node moves it, which would take the message out of the list it
    // came from.
    for (const IXMLDOMNodePtr& message : messages)
        Dom::Append(root, Dom::Clone(message));
    return Dom::SelectNodeList(document, kMessagesOfRoot);
}

// Keeps the order, since the tracker's answers are matched to the messages by index.
std::vector<CString> IdsOf(const Messages& messages)
{
    std::vector<CString> ids(messages.size());
    std::ranges::transform(messages, ids.begin(), MsgXml::GetMessageId);
    return ids;
}

// A message with what it is ordered by. The keys are read once, before the sort: a click that another thread counts
// meanwhile would otherwise make the comparisons contradict each other.
struct Ranked
{
    std::int64_t priority;
    // Compared only between equal priorities, the higher first: the time of modification in
    // display order, the position in push order.
    std::uint64_t tieBreaker;
    IXMLDOMNodePtr message;
};

Messages HighestFirst(std::vector<Ranked> ranked)
{
    // Stable, so messages equal in both keys stay in the order in which they came.
    std::ranges::stable_sort(ranked, std::greater(),
                             [](const Ranked& entry) { return std::pair(entry.priority, entry.tieBreaker); });
    Messages messages(ranked.size());
    std::ranges::transform(ranked, messages.begin(), &Ranked::message);
    return messages;
}

Messages InDisplayOrder(const Messages& messages, const wchar_t* trackerKey)
{
    WMsgTracker tracker;
    tracker.SetRegPath(trackerKey);
    const std::vector<bool> clicked = tracker.GetActivityTotals(IdsOf(messages), L"MsgWnd", L"Click");

    std::vector<Ranked> ranked;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const std::int64_t bonus = clicked[i] ? 0 : kUnclickedPriorityBonus;
        ranked.push_back({MsgXml::GetPriority(messages[i]) + bonus,
                          static_cast<std::uint64_t>(MsgXml::GetModifiedTimestamp(messages[i])), messages[i]});
    }
    return HighestFirst(std::move(ranked));
}

// Leaves out what the user has asked not to see again.
Messages InPushOrder(const Messages& messages, const wchar_t* trackerKey)
{
    WMsgTracker tracker;
    tracker.SetRegPath(trackerKey);
    const std::vector<bool> refused = tracker.GetDoNotDisplayFlags(IdsOf(messages));

    std::vector<Ranked> ranked;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        // With the position as tie-breaker, later messages go first: priorities 5, 5 and 7 at
        // positions 0, 1 and 2 come out as 2, 1, 0.
        if (!refused[i])
            ranked.push_back({MsgXml::GetPriority(messages[i]), i, messages[i]});
    }
    return HighestFirst(std::move(ranked));
}

Messages OfContext(Messages messages, const wchar_t* context)
{
    std::erase_if(messages, [=](IXMLDOMNode* message) { return !MsgXml::IsMessageInContext(message, context); });
    return messages;
}

void LogOrder(const Messages& messages)
{
    // Tested up front to spare reading the attributes of every message when nothing would be
    // logged.
    if (!CVKALogger::IsLogging(LogLevel::Verbose))
        return;
    for (const IXMLDOMNodePtr& message : messages)
        Log(LogLevel::Verbose, L"Sorted ID: %s, Priority:%s\n", MsgXml::GetMessageId(message),
            MsgXml::GetMessageAttribute(message, L"priority"));
}

// Copies of those of the messages that belong to the context and, when there is a filter, pass it.
IXMLDOMNodeListPtr Arrange(Messages messages, const CMsgFilter* filter, const wchar_t* context,
                           const wchar_t* trackerKey)
{
    // Comes before the test for emptiness: a plain request that matches nothing gets an empty
    // list, whereas one with a filter or a context gets null.
    if (!filter && IsNullOrEmpty(context))
        return ListOfCopies(messages);
    if (messages.empty())
        return nullptr;
    if (!filter)
        return ListOfCopies(OfContext(std::move(messages), context));

    // Both steps only remove messages, so without a tracker key the document's order remains. If
    // none is left, the result is an empty list.
    messages = OfContext(filter->KeepApplicable(std::move(messages)), context);
    if (!IsNullOrEmpty(trackerKey))
        messages = InDisplayOrder(messages, trackerKey);
    LogOrder(messages);
    return ListOfCopies(messages);
}
} // namespace

IXMLDOMNodeListPtr CMsgXMLHandler::SelectByAttribute(IXMLDOMNodeList* messages, const wchar_t* attribute,
                                                     const wchar_t* value) const
{
    Messages items = Dom::Items(messages);
    if (items.empty())
        return nullptr;
    // Messages came in but none matches: that gives an empty list, unlike the null above for no
    // input.
    std::erase_if(items, [=](IXMLDOMNode* item) { return MsgXml::GetMessageAttribute(item, attribute) != value; });
    return ListOfCopies(items);
}

IXMLDOMNodeListPtr CMsgXMLHandler::FilterByContext(IXMLDOMNodeList* messages, const wchar_t* context) const
{
    return Dom::Count(messages) > 0 ? ListOfCopies(OfContext(Dom::Items(messages), context)) : nullptr;
}

IXMLDOMNodeListPtr CMsgXMLHandler::FilterAndSort(IXMLDOMNodeList* messages, bool filter, const wchar_t* context,
                                                 const wchar_t* trackerKey) const
{
    // The caller's own list goes back, so its nodes still belong to their document; every other
    // path hands out copies or null.
    if (!filter && IsNullOrEmpty(context))
        return messages;
    return Arrange(Dom::Items(messages), filter ? &m_filter : nullptr, context, trackerKey);
}

IXMLDOMNodeListPtr CMsgXMLHandler::GetMessagesFromDocument(const wchar_t* type, bool filter, IXMLDOMNode* document,
                                                           const wchar_t* context, const wchar_t* trackerKey) const
{
    if (IsNullOrEmpty(type) || !document)
        return FilterAndSort(Dom::SelectNodeList(document, kMessagesAnywhere), filter, context, trackerKey);
    // A type always leads to copies, even without filter and context, where the branch above
    // returns the document's own nodes.
    return Arrange(XmlHelper::FindAllByAttribute(document, kMessagesAnywhere, L"type", type),
                   filter ? &m_filter : nullptr, context, trackerKey);
}

IXMLDOMNodeListPtr CMsgXMLHandler::GetMessages(const wchar_t* type, bool filter, IXMLDOMDocument* document,
                                               const wchar_t* context, const wchar_t* trackerKey)
{
    // A document from the caller is used instead of the stored list, and nothing is loaded then.
    const IXMLDOMDocumentPtr list = document ? IXMLDOMDocumentPtr(document) : EnsureLoaded();
    if (!list)
        return nullptr;

    XmlHelper::SetSelectionNamespaces(list);
    // Without a type the messages are found at any depth; with one, only directly under a
    // "messages" root.
    if (IsNullOrEmpty(type))
        return GetMessagesFromDocument(type, filter, list, context, trackerKey);
    return Arrange(XmlHelper::FindAllByAttribute(list, kMessagesOfRoot, L"type", type), filter ? &m_filter : nullptr,
                   context, trackerKey);
}

IXMLDOMNodeListPtr CMsgXMLHandler::GetPushMessages(PushDisplayType type, bool filter, const wchar_t* trackerKey)
{
    const IXMLDOMDocumentPtr list = EnsureLoaded();
    // The conversion to an unsigned type turns a negative value into a huge one, so the single
    // comparison below rejects values on both sides of the table.
    const auto index = static_cast<size_t>(type);
    if (!list || index >= std::size(kPushDisplayTypes))
        return nullptr;

    IXMLDOMNodeListPtr selection =
        Dom::SelectNodeList(list, FormatText(L"//messages/message[@pushdisplaytype='%s']", kPushDisplayTypes[index]));
    // Unfiltered, these are the nodes of this thread's document in document order, refused
    // messages included.
    if (!filter)
        return selection;
    // KeepApplicable preserves the order, so the positions that InPushOrder uses to break ties
    // still reflect the document.
    return ListOfCopies(InPushOrder(m_filter.KeepApplicable(Dom::Items(selection)), trackerKey));
}
} // namespace NVXVKA
