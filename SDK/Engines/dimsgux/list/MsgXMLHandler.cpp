// The list's folder and file, and the contents of a message. The queries are in MsgXMLHandlerLists.cpp.
#include "dimsgux/list/MsgXMLHandler.h"

#include "dimsgux/store/MessageStorageInfo.h"
#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/XmlHelper.h"
#include "platform/FileContents.h"

namespace NVXVKA
{
namespace
{
// Pages also ask for the folder itself, start a name with a separator, and put a query behind it.
bool StaysInside(const WStringEx& folder, std::wstring_view name)
{
    WStringEx relative = Trimmed(name, L"\\/");
    // "/page.htm?id=1" is checked as "page.htm_id=1", since Windows allows no question mark in a
    // file name. The changed name serves the check only; GetFilePath joins the name as it was
    // given.
    relative.Replace(L'?', L'_');
    return relative.IsEmpty() || JoinUntrustedPath(folder, relative);
}

IXMLDOMDocumentPtr ParseList(std::string_view bytes, const CString& path)
{
    const IXMLDOMDocumentPtr document = Dom::CreateDocument();
    if (!document)
        return nullptr;
    // A failed load is logged, and the document is still returned. Being non-null, it keeps
    // EnsureLoaded from reading the broken file again at every call.
    if (!Dom::LoadBytes(document, bytes))
        Log(LogLevel::Normal, L"Error, invalid XML file: %s", path);
    XmlHelper::SetSelectionNamespaces(document);
    return document;
}

std::optional<CString> FindContentAttribute(IXMLDOMNode* message, std::wstring_view type, std::wstring_view attribute)
{
    // A content of the right type that lacks the attribute does not end the search; the first one
    // that has it supplies the value.
    for (const IXMLDOMNodePtr& content : XmlHelper::FindAllByAttribute(message, L"contents/content", L"type", type))
    {
        if (std::optional<CString> value = Dom::FindAttribute(content, attribute))
            return value;
    }
    return std::nullopt;
}
} // namespace

void CMsgXMLHandler::SetFolder(const wchar_t* folder)
{
    const std::lock_guard lock(m_folderMutex);
    m_folder = folder;
}

// A copy taken under the lock, so that a caller can go on using it while SetFolder runs.
WStringEx CMsgXMLHandler::Folder() const
{
    const std::lock_guard lock(m_folderMutex);
    return m_folder;
}

bool CMsgXMLHandler::GetFolder(wchar_t* buffer, size_t* size) const { return CopyOrMeasure(Folder(), buffer, size); }

Bstr CMsgXMLHandler::GetFilePath(const wchar_t* name) const
{
    // Taken once, so that the check and the join use the same folder even if it is changed
    // meanwhile.
    const WStringEx folder = Folder();
    WStringEx path = StaysInside(folder, OrEmpty(name)) ? JoinPath(folder, OrEmpty(name)) : WStringEx();
    path.Replace(L'/', L'\\');
    return Bstr(path);
}

WStringEx CMsgXMLHandler::GetMessagesXmlPath() const
{
    const WStringEx folder = Folder();
    // Without this test the bare file name would be looked up in the working directory.
    return folder.IsEmpty() ? folder : JoinPath(folder, CMessageStorageInfo::kMessagesFile);
}

bool CMsgXMLHandler::MessagesFileExists() const { return HasMessagesFile(Folder()); }

bool CMsgXMLHandler::HasMessagesFile(std::wstring_view folder)
{
    if (folder.empty())
        return false;
    // Not FileExists: it would miss the file while another program of the suite reads it, and keep that one out.
    const DWORD attributes = GetFileAttributesW(JoinPath(folder, CMessageStorageInfo::kMessagesFile));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void CMsgXMLHandler::ReadMessagesFile()
{
    const std::lock_guard lock(m_loadMutex);
    // Read after the lock is taken: a load that had to wait uses the folder as it is by then.
    const WStringEx path = GetMessagesXmlPath();
    Log(LogLevel::Verbose, L"CMsgXMLHandler::LoadMessageList - loading XML file: %s", path);

    // The file is read now but parsed later, once per thread that asks. All of them parse these
    // same bytes, whatever happens to the file afterwards.
    if (std::optional<std::string> bytes = ReadFileContents(path))
        m_document.Replace([bytes = std::move(*bytes), path] { return ParseList(bytes, path); });
    else
        Log(LogLevel::Normal, L"Error, file could not be found: %s", path);
}

IXMLDOMDocumentPtr CMsgXMLHandler::LoadMessageList()
{
    ReadMessagesFile();
    return m_document.Get();
}

IXMLDOMDocumentPtr CMsgXMLHandler::EnsureLoaded()
{
    const IXMLDOMDocumentPtr document = m_document.Get();
    return document ? document : LoadMessageList();
}

bool CMsgXMLHandler::GetContentAttribute(IXMLDOMNode* message, const wchar_t* contentType, const wchar_t* attribute,
                                         wchar_t* buffer, size_t* size) const
{
    const std::optional<CString> value = FindContentAttribute(message, OrEmpty(contentType), OrEmpty(attribute));
    if (!value || !size)
        return false;

    // Kept because the copy overwrites the size with the room needed. For "a.htm" that is 6: a
    // caller with room for 4 gets false and 6, one that passed 0 gets true and 6.
    const size_t room = *size;
    CopyReportingRoom(*value, buffer, size);
    return room == 0 || *size <= room;
}

bool CMsgXMLHandler::GetLocalContentAttribute(IXMLDOMNode* message, const wchar_t* attribute, wchar_t* buffer,
                                              size_t* size) const
{
    // The type is chosen by "localpath" whatever attribute is asked for, so there is no falling
    // back to "detail" when the body has a local file but lacks the attribute.
    const WStringEx type = GetContent(message);
    return !type.IsEmpty() && GetContentAttribute(message, type, attribute, buffer, size);
}

WStringEx CMsgXMLHandler::GetContent(IXMLDOMNode* message) const
{
    // The order is the preference: with local files for both, "body" wins.
    for (const wchar_t* type : {L"body", L"detail"})
    {
        if (FindContentAttribute(message, type, L"localpath"))
            return type;
    }
    return {};
}
} // namespace NVXVKA
