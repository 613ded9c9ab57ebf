/*
 * Decides whether messages apply, from their time bounds and from two expressions they carry as
 * attributes. The public queries check the time first, then hand the expression text to
 * EvaluateExpression, which splits it into conditions; EvaluateCondition picks the live registry
 * or one of four XML documents by how the condition starts. The setters only store new text, which
 * each thread parses for itself when it first asks for the document. SetOnline edits the system
 * information and stores it again, so it shares a lock with SetSystemInfo.
 */
#include "dimsgux/list/MsgFilter.h"

#include "dimsgux/list/RegistryCondition.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/XmlHelper.h"

#include <ctime>

namespace NVXVKA
{
namespace
{
constexpr wchar_t kValidity[] = L"validity";
constexpr wchar_t kVisibility[] = L"visibility";
constexpr wchar_t kOnlineFlag[] = L"/systeminfo/@online";

// Seconds since 1970 have ten digits, so a time in milliseconds reads as its seconds too.
constexpr int kTimeBoundDigits = 10;

// A missing or short attribute gives no bound, which leaves the message open on that side.
// "1700000000123" and "1700000000" both give 1700000000.
std::optional<std::int64_t> TimeBound(IXMLDOMNode* message, std::wstring_view attribute)
{
    const CString text = Dom::Attribute(message, attribute);
    if (text.GetLength() < kTimeBoundDigits)
        return std::nullopt;
    return _wtoi64(text.Left(kTimeBoundDigits));
}

bool HasBegun(IXMLDOMNode* message, std::int64_t moment)
{
    const std::optional<std::int64_t> from = TimeBound(message, L"valid-from");
    // Strict, as in HasExpired: with both bounds at 1700000000 a message has not begun in that
    // second, and has not expired in it either.
    return !from || moment > *from;
}

bool HasExpired(IXMLDOMNode* message, std::int64_t moment)
{
    const std::optional<std::int64_t> to = TimeBound(message, L"valid-to");
    return to && moment > *to;
}

// Asks about the operands from the left, and no further than the first of which the answer is true.
template <typename Question>
bool AnyOperand(std::wstring_view text, std::wstring_view separator, Question question)
{
    // The search is plain text and case-sensitive, so XPath's own lower-case "and" and "or" stay
    // inside their condition.
    for (size_t end = text.find(separator); end != std::wstring_view::npos; end = text.find(separator))
    {
        if (question(text.substr(0, end)))
            return true;
        text.remove_prefix(end + separator.size());
    }
    // What is left after the last separator, or the whole text when there was none. An empty text
    // is thus still asked about once.
    return question(text);
}

// Null for a text that does not parse.
IXMLDOMDocumentPtr ParseForXPath(std::wstring_view xml)
{
    const IXMLDOMDocumentPtr document = Dom::Parse(xml);
    // Some MSXML versions otherwise read selections as XSL patterns.
    if (document)
        Dom::SetProperty(document, L"SelectionLanguage", Variant(L"XPath"));
    return document;
}

void LoadDocument(SharedDocument& document, const wchar_t* xml)
{
    // The text is copied because the source runs later, and again for other threads, when the
    // caller's pointer may be gone.
    if (xml)
        document.Replace([text = std::wstring(xml)] { return ParseForXPath(text); });
}
} // namespace

bool CMsgFilter::IsValid(IXMLDOMNode* message, std::optional<std::int64_t> moment) const
{
    // Only the end of the window counts here: a message that has not begun yet is valid, though
    // not visible.
    return !HasExpired(message, moment.value_or(std::time(nullptr))) &&
           EvaluateExpression(Dom::Attribute(message, kValidity));
}

bool CMsgFilter::IsVisible(IXMLDOMNode* message) const
{
    const std::int64_t now = std::time(nullptr);
    return HasBegun(message, now) && !HasExpired(message, now) &&
           EvaluateExpression(Dom::Attribute(message, kVisibility));
}

std::vector<IXMLDOMNodePtr> CMsgFilter::KeepApplicable(std::vector<IXMLDOMNodePtr> messages) const
{
    // Keyed by the expression text alone, so a visibility that reads like some validity shares its
    // verdict. It lasts for one call, and the next call sees changed documents.
    std::map<CString, bool> verdicts;
    const auto holds = [&](IXMLDOMNode* message, std::wstring_view attribute) {
        const auto [verdict, isNew] = verdicts.try_emplace(Dom::Attribute(message, attribute));
        if (isNew)
            verdict->second = EvaluateExpression(verdict->first);
        return verdict->second;
    };

    // One moment for the whole list, so that messages with equal bounds are treated alike.
    const std::int64_t now = std::time(nullptr);
    std::erase_if(messages, [&](const IXMLDOMNodePtr& message) {
        return !HasBegun(message, now) || HasExpired(message, now) || !holds(message, kValidity) ||
               !holds(message, kVisibility);
    });
    return messages;
}

bool CMsgFilter::EvaluateExpression(const CString& expression) const
{
    WStringEx text = expression;
    // Line breaks become blanks so that separators next to them are found: "A\nAND B" is split
    // like "A AND B".
    text.Replace(L'\r', L' ');
    text.Replace(L'\n', L' ');

    // An empty condition does not fail, which is what makes the empty expression hold.
    const auto fails = [this](std::wstring_view condition) {
        return !condition.empty() && !EvaluateCondition(condition);
    };
    const auto allHold = [&](std::wstring_view conditions) { return !AnyOperand(conditions, L" AND ", fails); };
    // "A OR B | C AND D" is asked as A, then B, then C and D together, and stops at the first
    // choice that holds.
    return AnyOperand(text, L" OR ", [&](std::wstring_view choices) { return AnyOperand(choices, L" | ", allHold); });
}

bool CMsgFilter::EvaluateCondition(std::wstring_view condition) const
{
    // Trimmed only to recognise the root; the selection itself gets the condition as written.
    const auto isAbout = [start = Trimmed(condition)](std::wstring_view root) { return StartsWithNoCase(start, root); };
    try
    {
        if (isAbout(L"/registry"))
            return RegistryConditionHolds(condition);

        // The product manifest is the fallback for every other start, relative selections
        // included.
        const SharedDocument& document = isAbout(L"/systeminfo")         ? m_systemInfo
                                         : isAbout(L"/userinfo")         ? m_userInfo
                                         : isAbout(L"/fileinfomanifest") ? m_fileInfoManifest
                                                                         : m_productManifest;
        return Dom::SelectNode(document.Get(), condition) != nullptr;
    }
    catch (...)
    {
        // A condition that is no selection is the server's slip, and not worth a line in the log at every query.
        return false;
    }
}

bool CMsgFilter::IsOnline() const
{
    return Guarded(false, [this] { return XmlHelper::GetNodeText(m_systemInfo.Get(), kOnlineFlag) == L"true"; });
}

bool CMsgFilter::SetOnline(bool online)
{
    return Guarded(false, [&] {
        // Held from reading to storing. Otherwise a SetSystemInfo in between would be overwritten
        // by text derived from the older document.
        const std::lock_guard lock(m_writeMutex);
        const IXMLDOMDocumentPtr document = m_systemInfo.Get();
        if (!XmlHelper::SetNodeText(document, kOnlineFlag, online ? L"true" : L"false"))
            return false;
        // The edit touched only this thread's copy. Storing its text as the new source is what
        // lets the other threads see it.
        LoadDocument(m_systemInfo, Dom::Xml(Dom::Root(document)));
        return true;
    });
}

void CMsgFilter::SetProductManifest(const wchar_t* xml)
{
    Log(LogLevel::Trace, xml);
    LoadDocument(m_productManifest, xml);
}

void CMsgFilter::SetSystemInfo(const wchar_t* xml)
{
    Log(LogLevel::Trace, xml);
    // The other documents need no such lock: they are replaced whole and never edited, and
    // SharedDocument guards the exchange itself.
    const std::lock_guard lock(m_writeMutex);
    LoadDocument(m_systemInfo, xml);
}

void CMsgFilter::SetUserInfo(const wchar_t* xml)
{
    Log(LogLevel::Trace, xml);
    LoadDocument(m_userInfo, xml);
}

void CMsgFilter::SetFileInfoManifest(const wchar_t* xml)
{
    Log(LogLevel::Verbose, xml);
    LoadDocument(m_fileInfoManifest, xml);
}

void CMsgFilter::SetServerURL(const wchar_t* url)
{
    const std::lock_guard lock(m_writeMutex);
    m_serverUrl = url;
}
} // namespace NVXVKA
