// Which caches an extraction writes, how they are prepared, and the download jobs that come of it.
#include "dimsgux/server/MsgExtractor.h"

#include "dimsgux/store/MsgXml.h"
#include "dimsgux/store/StaticAssetLocator.h"
#include "downloads/jobs/MsgAutoUpdate.h"
#include "downloads/jobs/ZirJobInfo.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/core/VKACoreBase.h"
#include "platform/WorkerThread.h"

namespace NVXVKA
{
namespace
{
constexpr bool kActive = true;

XmlResult CheckWorkflowAssets(const CachedList& list, const CString& registryKey)
{
    CStaticAssetLocator locator;
    if (!locator.LoadFromFile(list.Path()))
        return XmlResult::Success;
    if (!locator.AreStaticAssetsInstalled(list.Folder()))
        return XmlResult::ExtractionError;
    locator.ValidateWorkflowDefinition(list.Folder(), registryKey);
    return XmlResult::Success;
}

bool IsFolder(const CString& path) { return !path.IsEmpty() && FolderExists(path); }
} // namespace

CachedList CMsgExtractor::Target(WVKACoreBase& core, const ListKind& kind) const
{
    return {kind, core.GetMessageStorageInfo()->GetCachePath(m_options.preload, m_options.activeCache, kind.folder)};
}

// Makes the user's folder that is about to be written start from what the user sees now. Only once: a second copy would
// undo what an earlier document of this extraction has brought. A copy that fails must fail the extraction, because the
// contents of unchanged messages are never written again; and not every shell tells of a file that it could not copy.
bool CMsgExtractor::SeedCacheFolder(WVKACoreBase& core, const ListKind& kind)
{
    const CMessageStorageInfo& storage = *core.GetMessageStorageInfo();
    const WStringEx target = storage.GetUserCachePath(m_options.activeCache, kind.folder);
    if (m_options.preload || target.IsEmpty() || !m_seededFolders.insert(target).second)
        return true;

    const WStringEx active = storage.GetUserCachePath(kActive, kind.folder);
    const WStringEx source = IsFolder(active) ? active : storage.GetCommonCachePath(kind.folder);
    return source == target || !IsFolder(source) || CopyFolderTree(target, source);
}

// Every core switches, so a folder that the answer did not touch must hold afterwards what it held before, be that
// nothing.
bool CMsgExtractor::CarryOver(WVKACoreBase& core, const ListKind& kind)
{
    const CMessageStorageInfo& storage = *core.GetMessageStorageInfo();
    const WStringEx next = storage.GetUserCachePath(!kActive, kind.folder);
    if (m_options.activeCache || next.IsEmpty() || !m_seededFolders.insert(next).second)
        return true;

    const WStringEx active = storage.GetUserCachePath(kActive, kind.folder);
    return IsFolder(active) ? CopyFolderTree(next, active) : !FolderExists(next) || DeleteFolderTree(next);
}

XmlResult CMsgExtractor::SaveMessages(IXMLDOMNode* messages, bool autoUpdate)
{
    if (!SeedCacheFolder(MainCore(), kMessageList))
        return XmlResult::ExtractionError;

    const CachedList list = Target(MainCore(), kMessageList);
    if (m_options.preload)
        return list.Save(messages, MergeMode::Preload, m_handler.GetFilter());

    const MergeMode mode = m_requestKind == MessageTypeFilter::Updates ? MergeMode::UpdatesOnly : MergeMode::Changes;
    XmlResult result = list.Save(messages, mode, m_handler.GetFilter());
    if (result.Succeeded() && autoUpdate)
        CollectUpdateMessages(messages, list.Folder());
    return result;
}

XmlResult CMsgExtractor::SaveWorkflowMessages(WVKACoreBase& core, IXMLDOMNode* workflows, const MessageIds& keep)
{
    if (!SeedCacheFolder(core, kWorkflowList))
        return XmlResult::ExtractionError;

    const CachedList list = Target(core, kWorkflowList);
    if (workflows)
    {
        const MergeMode mode = m_options.preload ? MergeMode::Preload : MergeMode::Changes;
        XmlResult result = list.Save(workflows, mode, m_handler.GetFilter());
        if (result.Succeeded())
            result = CheckWorkflowAssets(list, core.RegPathName());
        if (!result.Succeeded())
            return result;
    }
    return DeleteObsoleteMessage(list, keep);
}

XmlResult CMsgExtractor::DeleteObsoleteMessage(const CachedList& list, const MessageIds& keep) const
{
    return list.DeleteObsoleteMessage(m_options.preload ? nullptr : &keep);
}

XmlResult CMsgExtractor::CompleteCaches()
{
    if (!SeedCacheFolder(MainCore(), kMessageList))
        return XmlResult::ExtractionError;
    XmlResult result = DeleteObsoleteMessage(Target(MainCore(), kMessageList), m_messageIds);
    if (!result.Succeeded())
        return result;

    for (WVKACoreBase* core : m_cores)
    {
        if (!CarryOver(*core, kMessageList) || !CarryOver(*core, kWorkflowList))
            return XmlResult::ExtractionError;
    }

    // A stop cancels downloads, and those fail silently.
    return ThisWorker::StopRequested() ? XmlResult::NoResponse : XmlResult::Success;
}

void CMsgExtractor::CollectUpdateMessages(IXMLDOMNode* messages, const CString& folder)
{
    const CVKAPerformanceLogger timer(L"DoAUpdt");
    if (!m_autoUpdateAllowed)
        return;

    CMsgAutoUpdate updater;
    updater.SetZIRRegistryKey(kDefaultZirBaseKey);
    updater.SetMessageFolder(folder);
    updater.SetCore(&MainCore());

    constexpr bool kFiltered = true;
    constexpr bool kSilent = true;
    for (const IXMLDOMNodePtr& message :
         Dom::Items(m_handler.GetMessagesFromDocument(L"Update", kFiltered, messages, nullptr, nullptr)))
    {
        const CString id = MsgXml::GetMessageId(message);
        if (ThisWorker::StopRequested() || !m_autoUpdateIds.emplace(id.GetString()).second)
            continue;
        updater.Reset();
        Log(LogLevel::Verbose, L"Update Message ID: %s is added to the list", id);

        wchar_t detail[MAX_PATH] = L"";
        size_t size = std::size(detail);
        m_handler.GetContentAttribute(message, L"detail", L"localpath", detail, &size);
        if (updater.ProcessMessage(message, detail, kSilent))
            updater.QueueJob(detail, kSilent);
    }
}
} // namespace NVXVKA
