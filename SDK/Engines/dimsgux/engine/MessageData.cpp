#include "dimsgux/engine/MessageData.h"

#include "downloads/jobs/MsgAutoUpdate.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"

namespace NVXVKA
{
Owned<CMessageData> CreateMessageData()
{
    return Guarded(nullptr, [] {
        const CVKAPerformanceLogger scope(L"CIMSGD");
        Owned<CMessageData> data(new CMessageData);
        return data->Init() ? std::move(data) : nullptr;
    });
}

CMessageData::~CMessageData()
{
    if (CVKAPrivilegeCore* core = m_core)
        core->Release();
}

CVKAPrivilegeCore* CMessageData::CreateVKACore(const CoreInitValues& values)
{
    const CVKAPerformanceLogger scope(L"MS::CP:MD:CPC");

    // Windows and workers hold on to the first core, so it is never replaced: it answers for its own product only.
    if (const WVKACoreBase* mainCore = GetCoreBase())
        return EqualsNoCase(mainCore->RegPathName(), OrEmpty(values.registryPath)) ? m_core.load() : nullptr;

    m_client->Initialize(values.registryPath);
    Owned<CVKAPrivilegeCore> core = CVKAPrivilegeCore::Create();
    if (!core->Initialize(values))
    {
        Log(LogLevel::Normal, L"Error: CreateVKACore failed");
        return nullptr;
    }

    m_client->SetCore(core.get());
    m_core = core.release();
    m_client->UpdateSystemInfo();
    return m_core;
}

WVKACoreBase* CMessageData::GetCoreBase()
{
    const CVKAPrivilegeCore* core = m_core;
    return core ? core->GetCoreBase() : nullptr;
}

void CMessageData::Shutdown() noexcept
{
    StopRetrieval();
    m_client->Shutdown();
}

void CMessageData::Release() noexcept
{
    Shutdown();
    delete this;
}

IXMLDOMDocumentPtr CMessageData::LoadMessageList()
{
    if (m_client->GetBaseKeyPath().IsEmpty())
        return nullptr;

    // The folder is chosen before it is given, so that nobody who asks for it meanwhile sees one without a list; and
    // one load at a time chooses, gives and loads.
    const std::lock_guard lock(m_listLoadMutex);
    WStringEx folder = GetMessagesFolder(true);
    if (!CMsgXMLHandler::HasMessagesFile(folder))
    {
        Log(LogLevel::Verbose,
            L" CMessageData::LoadMessageList - user cache (%s) could not be found, using preloaded folder instead",
            folder);
        folder = GetCommonMessagesFolder();
    }
    Handler().SetFolder(folder);
    return Handler().LoadMessageList();
}

IXMLDOMNodeListPtr CMessageData::GetSortedMessageList(IXMLDOMNodeList* messages, const wchar_t* attribute,
                                                      const wchar_t* value)
{
    return Handler().SelectByAttribute(messages, attribute, value);
}

IXMLDOMNodeListPtr CMessageData::SelectMessages(const wchar_t* type, bool filter, IXMLDOMDocument* document,
                                                const wchar_t* context)
{
    return Handler().GetMessages(type, filter, document, context, m_client->GetMsgTrackKeyPath());
}

IXMLDOMNodeListPtr CMessageData::GetPushMessages(PushDisplayType kind, bool filter)
{
    return Handler().GetPushMessages(kind, filter, m_client->GetMsgTrackKeyPath());
}

IXMLDOMNodeListPtr CMessageData::FilterByContext(IXMLDOMNodeList* messages, const wchar_t* context)
{
    return Handler().FilterByContext(messages, context);
}

unsigned CMessageData::HasMessages(const wchar_t* type, bool unfiltered)
{
    return static_cast<unsigned>(Dom::Count(SelectMessages(type, !unfiltered, nullptr, nullptr)));
}

bool CMessageData::GetContentAttribute(IXMLDOMNode* message, const wchar_t* contentType, const wchar_t* attribute,
                                       wchar_t* buffer, size_t* length)
{
    return Handler().GetContentAttribute(message, contentType, attribute, buffer, length);
}

bool CMessageData::GetDefaultContentAttribute(IXMLDOMNode* message, const wchar_t* attribute, wchar_t* buffer,
                                              size_t* length)
{
    return Handler().GetLocalContentAttribute(message, attribute, buffer, length);
}

void CMessageData::QueueAutoUpdateJob(IXMLDOMNode* message, bool silent, bool activeCache)
{
    WVKACoreBase* core = GetCoreBase();
    wchar_t detailFile[MAX_PATH] = L"";
    size_t length = std::size(detailFile);
    if (!core || !GetContentAttribute(message, L"detail", L"localpath", detailFile, &length))
        return;

    CMsgAutoUpdate update;
    update.SetZIRRegistryKey(m_client->GetBaseKeyPath());
    update.SetMessageFolder(GetMessagesFolder(activeCache));
    update.SetCore(core);
    update.QueueJob(detailFile, silent);
}

bool CMessageData::IsMessageValid(IXMLDOMNode* message, std::optional<std::int64_t> moment)
{
    return Filter().IsValid(message, moment);
}

// No files are tracked, so there is nothing in it.
void CMessageData::RefreshFileManifest() { Filter().SetFileInfoManifest(L"<fileinfomanifest/>"); }

CMsgPolicy CMessageData::Policy() const
{
    const CVKAPrivilegeCore* core = m_core;
    return CMsgPolicy(core ? core->GetMsgPolicyStore() : nullptr);
}

bool CMessageData::GetPolicyOption(const wchar_t* name, wchar_t* buffer, int* length)
{
    return Policy().GetOption(name, buffer, length);
}

bool CMessageData::SetPolicyOption(const wchar_t* name, const wchar_t* value, bool machineWide)
{
    return Policy().SetOption(name, value, machineWide);
}

WMsgTracker CMessageData::Tracker() const
{
    WMsgTracker tracker;
    tracker.SetRegPath(m_client->GetMsgTrackKeyPath());
    return tracker;
}

void CMessageData::TrackMessageEvent(const wchar_t* messageId, const wchar_t* source, const wchar_t* type)
{
    Tracker().TrackEvent(messageId, source, type);
    m_client->SetTrackingPending(true);
}

bool CMessageData::GetActivityTotal(const wchar_t* messageId, const wchar_t* source, const wchar_t* type)
{
    return Tracker().GetActivityTotal(messageId, source, type);
}

void CMessageData::SetCustomData(const wchar_t* messageId, const wchar_t* name, const wchar_t* value)
{
    Tracker().SetCustomData(messageId, name, value);
}

void CMessageData::IncrementLaunchCount()
{
    if (const WStringEx baseKey = m_client->GetBaseKeyPath(); !baseKey.IsEmpty())
        CMsgUtil::IncrementLaunchCount(baseKey);
}
} // namespace NVXVKA
