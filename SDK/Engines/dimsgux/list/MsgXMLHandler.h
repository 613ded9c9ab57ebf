#pragma once

#include "dimsgux/list/MsgFilter.h"
#include "dimsgux/list/SharedDocument.h"
#include "IVKACommandSink.h"
#include "nvxvka/base/WStringEx.h"

namespace NVXVKA
{
// The message list, "Messages.xml" of a folder, and the questions that are asked of it.
//
// Any thread that has initialised COM may call, also during a reload. A document, list or node that is handed out is
// for the calling thread alone, and a reload leaves it as it was: ask again instead of keeping the document.
//
// Lists of copies have a private document whose root is "messages". Where a tracker key is asked for, it is the
// registry path of the message tracking store.
class CMsgXMLHandler
{
public:
    bool Init() { return true; }

    // Setting the folder does not load its list. GetFolder follows CopyOrMeasure.
    void SetFolder(const wchar_t* folder);
    bool GetFolder(wchar_t* buffer, size_t* size) const;

    // The name under the folder, with backslashes; empty when it would lie outside.
    Bstr GetFilePath(const wchar_t* name) const;

    // Empty while there is no folder.
    WStringEx GetMessagesXmlPath() const;
    bool MessagesFileExists() const;

    // Whether that folder has a message list; never for the empty folder, which is not the working one.
    static bool HasMessagesFile(std::wstring_view folder);

    // A file that does not parse gives an empty document. Without a file the list stays as it was, which may be null.
    IXMLDOMDocumentPtr LoadMessageList();

    // The list as last loaded. It is loaded first when there is none.
    IXMLDOMDocumentPtr EnsureLoaded();

    // Copies of the messages whose attribute has exactly this value, and of those that belong to the context. Null for
    // a null or empty list.
    IXMLDOMNodeListPtr SelectByAttribute(IXMLDOMNodeList* messages, const wchar_t* attribute,
                                         const wchar_t* value) const;
    IXMLDOMNodeListPtr FilterByContext(IXMLDOMNodeList* messages, const wchar_t* context) const;

    // Unfiltered: the list itself, or FilterByContext of it when there is a context. Filtered: copies of the messages
    // that are valid, visible and of the context, in display order when there is a tracker key; null for an empty list.
    IXMLDOMNodeListPtr FilterAndSort(IXMLDOMNodeList* messages, bool filter, const wchar_t* context,
                                     const wchar_t* trackerKey) const;

    // FilterAndSort of the messages of a type (empty: all). The first takes any node of a document, such as a server's
    // answer; the second a message list, or null for this one.
    IXMLDOMNodeListPtr GetMessagesFromDocument(const wchar_t* type, bool filter, IXMLDOMNode* document,
                                               const wchar_t* context, const wchar_t* trackerKey) const;
    IXMLDOMNodeListPtr GetMessages(const wchar_t* type, bool filter, IXMLDOMDocument* document, const wchar_t* context,
                                   const wchar_t* trackerKey);

    // The messages of a push display type. Filtered: copies of those that are valid, visible and not refused by the
    // user, by falling priority and then from the last to the first. Null without a list, and for an unknown type.
    IXMLDOMNodeListPtr GetPushMessages(PushDisplayType type, bool filter, const wchar_t* trackerKey);

    // An attribute of the message's content of a type, or of the one that GetContent names. The size becomes the room
    // needed, terminator included, and a size of 0 only asks for that. Without the attribute: false, and no change.
    bool GetContentAttribute(IXMLDOMNode* message, const wchar_t* contentType, const wchar_t* attribute,
                             wchar_t* buffer, size_t* size) const;
    bool GetLocalContentAttribute(IXMLDOMNode* message, const wchar_t* attribute, wchar_t* buffer, size_t* size) const;

    // "body" or else "detail", whichever has a local file; empty when neither has.
    WStringEx GetContent(IXMLDOMNode* message) const;

    CMsgFilter& GetFilter() { return m_filter; }
    void SetProductManifest(const wchar_t* xml) { m_filter.SetProductManifest(xml); }
    void SetSystemInfo(const wchar_t* xml) { m_filter.SetSystemInfo(xml); }
    void SetUserInfo(const wchar_t* xml) { m_filter.SetUserInfo(xml); }
    void SetServerURL(const wchar_t* url) { m_filter.SetServerURL(url); }
    bool SetOnline(bool online) { return m_filter.SetOnline(online); }

private:
    WStringEx Folder() const;
    void ReadMessagesFile();

    mutable std::mutex m_folderMutex;
    WStringEx m_folder;
    std::mutex m_loadMutex; // keeps a load from the old folder from ending after one from the new
    SharedDocument m_document;
    CMsgFilter m_filter;
};
} // namespace NVXVKA
