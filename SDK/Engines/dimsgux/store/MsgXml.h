// Readers of one message of the message list. A null node or document gives the empty answer.
#pragma once

#include "platform/Dom.h"

#include <cstdint>
#include <vector>

namespace MsgXml
{
enum class ContentKind
{
    Body = 1,
    Detail = 2
};

// Attributes are read without a selection, so these are cheap enough to call for every message of a long list. A
// number is the attribute's leading digits; when it is missing or empty the duration is -1 and the others are 0.
CString GetMessageAttribute(IXMLDOMNode* message, const wchar_t* name);
CString GetMessageId(IXMLDOMNode* message);
CString GetTitle(IXMLDOMNode* message);
CString GetType(IXMLDOMNode* message);
int GetPriority(IXMLDOMNode* message);
int GetDuration(IXMLDOMNode* message);
std::int64_t GetModifiedTimestamp(IXMLDOMNode* message);

// "[@name='value']" for a document that selects by XPath. The value may hold anything; the name is the caller's own.
CString BuildAttributePredicate(const wchar_t* name, const wchar_t* value);

// The message with that id, or the first one for an empty id. Each call searches the whole list.
IXMLDOMNodePtr GetMessageNode(IXMLDOMDocument* document, const wchar_t* id);

// The file of the message's page under the folder; empty when there is none, or when it would lie outside.
CString GetContentPath(IXMLDOMNode* message, const wchar_t* folder, ContentKind kind);

// The first command that this page's script navigates to, without its "vkacmd://".
CString FindCommandLink(IXMLDOMNode* message, const wchar_t* folder, ContentKind kind);

// The ids of the contexts that the message lists; false for a message without an id.
bool GetMessageContexts(IXMLDOMNode* message, std::vector<CString>& contexts);

// Whether the message lists the context. The empty context always counts as listed.
bool HasContext(IXMLDOMNode* message, const wchar_t* context);

// Whether a message with an id lists the context or none at all. The two differ only for the empty context:
// MatchesContext takes it for "any", IsMessageInContext keeps out the messages that are bound to a context.
bool MatchesContext(IXMLDOMNode* message, const wchar_t* context);
bool IsMessageInContext(IXMLDOMNode* message, const wchar_t* context);

// The newest "modified-timestamp" of the list in decimal; "0" when there is none.
CString GetLatestModifiedTimestamp(IXMLDOMDocument* document);
} // namespace MsgXml
