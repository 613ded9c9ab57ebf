#include "content/DAM.h"

#include "interfaces/IPrivateMessagingSystem.h"
#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/TextHelpers.h"
#include "platform/HttpSession.h"

Owned<IDAM> CDAM::Create(WVKACoreMap& cores, std::shared_ptr<IPrivateMessagingSystem> owner, IVKACommandSink* sink)
{
    const NVXVKA::CVKAPerformanceLogger scope(L"DM:DM");
    const std::shared_ptr<CDAM> dam(new CDAM(cores));
    dam->m_host->owner = std::move(owner);
    dam->SetCommandSink(sink);
    dam->m_self = dam;
    return Owned<IDAM>(dam.get());
}

void CDAM::Release() noexcept
{
    const std::shared_ptr<CDAM> self = std::move(m_self);
    if (m_host->owner)
        m_host->owner->DetachDAM();

    // In this order, so that the host does not hear of the failures that stopping the transfers brings about.
    m_host->released = true;
    SetCommandSink(nullptr);
    m_webServices.StopWorkers();
}

eVKA_FUNCTIONS_RETURN CDAM::Host::OnUploadProgress(int percent, long assetId)
{
    const int answer = sink.OnUploadProgress(percent, assetId);
    return released ? kVkaCancelled : static_cast<eVKA_FUNCTIONS_RETURN>(answer);
}

eVKA_FUNCTIONS_RETURN CDAM::Host::OnDownloadProgress(int percent)
{
    const int answer = sink.OnDownloadProgress(percent);

    // No answer stops a download, and one that runs on the host's own thread has no worker to stop.
    if (released && percent >= 0 && percent < kTransferComplete)
        throw HttpError(ERROR_INTERNET_OPERATION_CANCELLED);
    return static_cast<eVKA_FUNCTIONS_RETURN>(answer);
}

// The host may release the engine from its sink, in the middle of the work. So this object, and the apartment that its
// documents live in, are held until the work has returned.
template <typename Work>
eVKA_FUNCTIONS_RETURN CDAM::WithSession(Work work) noexcept
{
    const ComApartment apartment;
    const std::shared_ptr<CDAM> self = m_self;
    return Guarded(kVkaFailure, [&] {
        const eVKA_FUNCTIONS_RETURN session = self ? Authenticate() : kVkaCancelled;
        return session == kVkaSuccess ? work() : session;
    });
}

template <typename Work>
eVKA_FUNCTIONS_RETURN CDAM::WithSession(const wchar_t* tag, Work work) noexcept
{
    return Guarded(kVkaFailure, [&] {
        const NVXVKA::CVKAPerformanceLogger scope(tag);
        return WithSession(work);
    });
}

eVKA_FUNCTIONS_RETURN CDAM::GetCategoryXML(wchar_t* buffer, size_t* size)
{
    return WithSession(L"DM:GCX",
                       [&] { return m_webServices.GetCategoryXML(CategoryURL(), buffer, size, m_authInfo); });
}

eVKA_FUNCTIONS_RETURN CDAM::GetCategoryTree(bool localized, wchar_t* buffer, size_t* size)
{
    return WithSession(
        L"DM:GCT", [&] { return m_webServices.GetCategoryTree(CategoryURL(), localized, buffer, size, m_authInfo); });
}

eVKA_FUNCTIONS_RETURN CDAM::Search(const wchar_t* searchCriteria, int sortOrder, int vkaExclude,
                                   const wchar_t* entitlementFilter, int start, int count, unsigned* total,
                                   IXMLDOMDocumentPtr* result)
{
    return WithSession(L"DM:Srch", [&] {
        return m_webServices.Search(searchCriteria, sortOrder, vkaExclude, entitlementFilter, start, count, m_authInfo,
                                    total, result);
    });
}

eVKA_FUNCTIONS_RETURN CDAM::SearchCategoryNode(const wchar_t* categoryNodePath, int sortOrder,
                                               const wchar_t* entitlementFilter, int start, int count, unsigned* total,
                                               IXMLDOMDocumentPtr* result)
{
    return WithSession(L"DM:SrchCN", [&] {
        return m_webServices.SearchCategoryNode(categoryNodePath, sortOrder, entitlementFilter, start, count,
                                                m_authInfo, total, result);
    });
}

eVKA_FUNCTIONS_RETURN CDAM::SearchByUserAction(int action, const wchar_t* searchCriteria, const DamFields& fields,
                                               int sortOrder, const wchar_t* entitlementFilter, int start, int count,
                                               unsigned* total, IXMLDOMDocumentPtr* result)
{
    return WithSession(L"DM:SBUA", [&] {
        return m_webServices.SearchByUserAction({action, searchCriteria, fields, sortOrder, entitlementFilter}, start,
                                                count, m_authInfo, total, result);
    });
}

eVKA_FUNCTIONS_RETURN CDAM::DownloadFile(const wchar_t* url, bool /*reserved*/, const wchar_t* folder, bool async)
{
    return WithSession([&] {
        return m_webServices.DownloadFile(url, folder, async, m_authInfo,
                                          std::bind_front(&Host::OnDownloadProgress, m_host));
    });
}

eVKA_FUNCTIONS_RETURN CDAM::DownloadFiles(const wchar_t* urls, bool reserved, const wchar_t* folder, bool async)
{
    return WithSession([&] {
        WStringTokenizer list(urls, L"|");
        eVKA_FUNCTIONS_RETURN result = kVkaSuccess;
        for (CString url; result == kVkaSuccess && list.NextToken(url);)
        {
            if (!url.IsEmpty())
                result = DownloadFile(url, reserved, folder, async);
        }
        return result;
    });
}

eVKA_FUNCTIONS_RETURN CDAM::GetAssetData(const wchar_t* assetId, IXMLDOMDocumentPtr* result)
{
    return WithSession(L"DM:GAD", [&] { return m_webServices.GetAssetData(assetId, m_authInfo, result); });
}

eVKA_FUNCTIONS_RETURN CDAM::GetUserNickname(wchar_t* buffer, size_t* size)
{
    return WithSession(L"DM:GUNN", [&] {
        return CopyOrAskForRoom(m_authInfo.GetUserNickname(), buffer, size) ? kVkaSuccess : kVkaBufferTooSmall;
    });
}

eVKA_FUNCTIONS_RETURN CDAM::CheckUserNickname(const wchar_t* nickname)
{
    return WithSession(L"DM:CUNN", [&] { return m_webServices.CheckUserNickname(m_strProfileId, nickname); });
}

eVKA_FUNCTIONS_RETURN CDAM::SetUserNickname(const wchar_t* nickname)
{
    return WithSession(L"DM:SUNN", [&] {
        const eVKA_FUNCTIONS_RETURN result = m_webServices.SetUserNickname(m_strProfileId, nickname);
        if (result == kVkaSuccess)
            m_authInfo.SetUserNickname(nickname);
        return result;
    });
}

eVKA_FUNCTIONS_RETURN CDAM::UploadFile(const wchar_t* path, int categoryId, bool async)
{
    return WithSession(L"DM:UFA", [&] {
        return m_webServices.UploadFileAsset(path, categoryId, async, m_authInfo,
                                             std::bind_front(&Host::OnUploadProgress, m_host));
    });
}

eVKA_FUNCTIONS_RETURN CDAM::UnshareAsset(int assetId)
{
    return WithSession(L"DM:USA", [&] { return m_webServices.UnshareAsset(assetId, m_authInfo); });
}

eVKA_FUNCTIONS_RETURN CDAM::SetAssetMetadata(int assetId, const wchar_t* const* names, const wchar_t* const* values)
{
    return WithSession(L"DM:SAMD",
                       [&] { return m_webServices.UpdateAssetMetadata(assetId, names, values, m_authInfo); });
}

eVKA_FUNCTIONS_RETURN CDAM::AddAssetToCategory(int assetId, int categoryId)
{
    return WithSession(L"DM:SAC", [&] { return m_webServices.UpdateAssetCategory(assetId, categoryId, m_authInfo); });
}

eVKA_FUNCTIONS_RETURN CDAM::MoveAssetToCategory(int assetId, int srcCategoryId, int destCategoryId)
{
    return WithSession(L"DM:MATC", [&] {
        return m_webServices.MoveAssetToCategory(assetId, srcCategoryId, destCategoryId, m_authInfo);
    });
}

eVKA_FUNCTIONS_RETURN CDAM::FlagAsset(int assetId, int reason, const wchar_t* notes)
{
    return WithSession(L"DM:FLA", [&] { return m_webServices.FlagAsset(assetId, reason, notes, m_authInfo); });
}

eVKA_FUNCTIONS_RETURN CDAM::SetAssetVisibility(int assetId, bool visible)
{
    return WithSession(L"DM:SAV", [&] { return m_webServices.SetAssetVisibility(assetId, visible, m_authInfo); });
}

eVKA_FUNCTIONS_RETURN CDAM::SetAssetFavorite(int assetId, bool favorite)
{
    return WithSession(L"DM:SAF", [&] { return m_webServices.SetAssetFavorite(assetId, favorite, m_authInfo); });
}

eVKA_FUNCTIONS_RETURN CDAM::RateAsset(int assetId, int rate)
{
    return WithSession(L"DM:RA", [&] { return m_webServices.RateAsset(assetId, rate, m_authInfo); });
}

eVKA_FUNCTIONS_RETURN CDAM::AddSessionKeyToURL(const wchar_t* url, wchar_t* buffer, size_t* size)
{
    return WithSession(L"DM:RURLSK", [&] {
        std::wstring_view bare = OrEmpty(url);
        if (const size_t oldKey = FindNoCase(bare, kSessionKeyParameter); oldKey > 0)
            bare = bare.substr(0, oldKey);
        const CString keyed = CString(bare) + kSessionKeyParameter + m_authInfo.GetSessionKey();
        return CopyReportingLength(keyed, buffer, size) ? kVkaSuccess : kVkaBufferTooSmall;
    });
}
