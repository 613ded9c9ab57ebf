// What the host and the pages ask about messages.
#include "dimsgux/engine/MessageData.h"
#include "dimsgux/engine/MessagingSystem.h"
#include "dimsgux/list/MsgCenterIterativeSequencer.h"
#include "dimsgux/store/MsgXml.h"
#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/base/XmlHelper.h"
#include "platform/FileContents.h"

namespace
{
constexpr wchar_t kMessages[] = L"//messages/message";
constexpr wchar_t kBody[] = L"contents/content[@type='body']";
constexpr wchar_t kBodyFile[] = L"contents/content[@type='body']/@localpath";
constexpr wchar_t kDetailFile[] = L"contents/content[@type='detail']/@localpath";
constexpr wchar_t kSequencerPosition[] = L"MessageSequenceLastMsgID";
constexpr int kNoBody = 1;

IXMLDOMNodePtr ItemAt(IXMLDOMNodeList* list, long long index)
{
    IXMLDOMNodePtr item;
    if (index >= 0 && index < Dom::Count(list))
        ThrowIfFailed(list->get_item(static_cast<long>(index), item.Put()));
    return item;
}

// Empty for a file that cannot be read.
CString ReadFirstLine(const CString& path)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string bytes = ReadFileContents(path).value_or(std::string());
    const std::string_view text = std::string_view(bytes).substr(bytes.starts_with(kByteOrderMark) ? 3 : 0);
    return FromUtf8(text.substr(0, text.find_first_of("\r\n")));
}

bool CopyPath(const CString& path, wchar_t* buffer, int* length)
{
    return !path.IsEmpty() && CopyWithRoomToSpare(path, buffer, length);
}
} // namespace

void CMessagingSystem::SetAppContext(const wchar_t* text)
{
    if (m_messageData)
        m_messageData->SetAppContext(text);

    const std::lock_guard lock(m_sequencerMutex);
    if (m_sequencer)
        m_sequencer->Reset();
}

IXMLDOMDocumentPtr CMessagingSystem::MessageList() const
{
    return m_messageData ? m_messageData->GetMessageListDocument() : nullptr;
}

IXMLDOMNodePtr CMessagingSystem::FindMessage(const wchar_t* messageId) const
{
    return MsgXml::GetMessageNode(MessageList(), messageId);
}

IXMLDOMNodeListPtr CMessagingSystem::SelectMessages(const wchar_t* messageId)
{
    const IXMLDOMNodeListPtr all = Dom::SelectNodeList(MessageList(), kMessages);
    return IsNullOrEmpty(messageId) ? all : GetSortedMessageList(all, L"id", messageId);
}

IXMLDOMNodeListPtr CMessagingSystem::GetSortedMessageList(IXMLDOMNodeList* messages, const wchar_t* attribute,
                                                          const wchar_t* value)
{
    return m_messageData ? m_messageData->GetSortedMessageList(messages, attribute, value) : nullptr;
}

IXMLDOMNodeListPtr CMessagingSystem::SelectMessageList(const wchar_t* type, bool filter, const wchar_t* context)
{
    return m_messageData ? m_messageData->SelectMessages(type, filter, nullptr, context) : nullptr;
}

IXMLDOMNodeListPtr CMessagingSystem::GetPushMessages(PushDisplayType kind, bool filter)
{
    return m_messageData ? m_messageData->GetPushMessages(kind, filter) : nullptr;
}

IXMLDOMNodeListPtr CMessagingSystem::SelectMessagesByContext(const wchar_t* context)
{
    // The context goes into the selection itself, which would otherwise drop every message that is bound to one.
    return SelectMessageList(L"", true, context);
}

unsigned CMessagingSystem::GetMessageCountByContext(const wchar_t* context)
{
    return static_cast<unsigned>(Dom::Count(SelectMessagesByContext(context)));
}

unsigned CMessagingSystem::HasMessages(const wchar_t* type, bool unfiltered)
{
    return m_messageData ? m_messageData->HasMessages(type, unfiltered) : 0;
}

void CMessagingSystem::SetDoNotDisplay(const wchar_t* messageId)
{
    if (m_messageData && messageId)
        m_messageData->SetDoNotDisplay(messageId);
}

bool CMessagingSystem::GetMessageAttribute(IXMLDOMNode* message, const wchar_t* attribute, wchar_t* buffer,
                                           size_t* length)
{
    const std::optional<CString> text =
        IsNullOrEmpty(attribute) ? std::nullopt : Dom::FindAttribute(message, attribute);
    return text && CopyOrAskForRoom(*text, buffer, length);
}

bool CMessagingSystem::GetMessageAttributeById(const wchar_t* messageId, const wchar_t* attribute, wchar_t* buffer,
                                               size_t* length)
{
    return GetMessageAttribute(FindMessage(messageId), attribute, buffer, length);
}

bool CMessagingSystem::GetMessageContentAttribute(const wchar_t* messageId, const wchar_t* contentType,
                                                  const wchar_t* attribute, wchar_t* buffer, size_t* length)
{
    const IXMLDOMNodePtr message = messageId && contentType && attribute && buffer ? FindMessage(messageId) : nullptr;
    return message && m_messageData->GetContentAttribute(message, contentType, attribute, buffer, length);
}

bool CMessagingSystem::GetMessageDefaultContentAttribute(const wchar_t* messageId, const wchar_t* attribute,
                                                         wchar_t* buffer, size_t* length)
{
    const IXMLDOMNodePtr message = messageId && attribute && buffer ? FindMessage(messageId) : nullptr;
    return message && m_messageData->GetDefaultContentAttribute(message, attribute, buffer, length);
}

bool CMessagingSystem::GetMessageIdAt(const wchar_t* type, unsigned index, wchar_t* buffer, int* length,
                                      bool unfiltered)
{
    const IXMLDOMNodePtr message = ItemAt(SelectMessageList(type, !unfiltered, nullptr), index);
    return message && CopyWithRoomToSpare(MsgXml::GetMessageId(message), buffer, length);
}

int CMessagingSystem::GetMessageBody(const wchar_t* type, int index, wchar_t* buffer, size_t* length)
{
    const IXMLDOMNodePtr message = ItemAt(SelectMessageList(type, false, nullptr), index);
    CString body = XmlHelper::GetNodeText(message, kBody);
    if (body.IsEmpty())
        body = ReadFirstLine(GetMessageContentLocalPath(message, kBodyFile));

    if (body.IsEmpty())
        return kNoBody;
    return CopyReportingRoom(body, buffer, length) ? kVkaSuccess : kVkaBufferTooSmall;
}

Bstr CMessagingSystem::GetMessageFilePath(const wchar_t* name)
{
    return m_messageData ? m_messageData->GetMessageFilePath(name) : Bstr();
}

bool CMessagingSystem::GetMessageFolder(wchar_t* buffer, size_t* length)
{
    return m_messageData && m_messageData->GetMessageFolder(buffer, length);
}

CString CMessagingSystem::GetMessageContentLocalPath(IXMLDOMNode* message, const wchar_t* expression)
{
    const CString name = XmlHelper::GetNodeText(message, expression);
    return name.IsEmpty() ? CString() : CString(GetMessageFilePath(name).View());
}

bool CMessagingSystem::GetMessageContentFolder(const wchar_t* messageId, wchar_t* buffer, int* length)
{
    const CString file = GetMessageContentLocalPath(FindMessage(messageId), kBodyFile);
    return CopyPath(WithoutTrailingSeparators(FolderOf(file)), buffer, length);
}

bool CMessagingSystem::GetBodyLocalPath(const wchar_t* messageId, wchar_t* buffer, int* length)
{
    return CopyPath(GetMessageContentLocalPath(FindMessage(messageId), kBodyFile), buffer, length);
}

bool CMessagingSystem::GetDetailLocalPath(const wchar_t* messageId, wchar_t* buffer, int* length)
{
    return CopyPath(GetMessageContentLocalPath(FindMessage(messageId), kDetailFile), buffer, length);
}

IIterativeXMLMessageSequencer* CMessagingSystem::GetMessageSequencer()
{
    const std::lock_guard lock(m_sequencerMutex);
    if (!m_sequencer && m_messageData)
        CreateMessageSequencer();
    return m_sequencer.get();
}

void CMessagingSystem::CreateMessageSequencer()
{
    m_sequencer.reset(new WMsgCenterIterativeSequencer(m_messageData.get()));
    m_sequencer->SetDocument([this] { return MessageList(); });
    if (MainCore())
        m_sequencer->SetCurrentID(RegReadValue(HKEY_CURRENT_USER, GetRegistryKey(), kSequencerPosition));
}

void CMessagingSystem::SaveSequencerPosition()
{
    const std::lock_guard lock(m_sequencerMutex);
    if (m_sequencer && MainCore())
        RegSetStringValue(HKEY_CURRENT_USER, GetRegistryKey(), kSequencerPosition, m_sequencer->MoveToNextID());
}
