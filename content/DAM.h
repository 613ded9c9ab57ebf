#pragma once

#include "content/VKADAMWebServices.h"
#include "interfaces/HostSink.h"
#include "interfaces/IDAM.h"
#include "platform/Owned.h"

#include <ctime>

class WVKACoreBase;
class WVKACoreMap;
struct IPrivateMessagingSystem;

// The content library as the engine hands it out. It sees to a fresh session before every call: one for the user's
// subscription where a core knows of both, and else one for the product.
class CDAM final : public IDAM
{
public:
    // The owner, which may be null, is held for as long as a transfer runs: it keeps the cores and the sink alive.
    static Owned<IDAM> Create(WVKACoreMap& cores, std::shared_ptr<IPrivateMessagingSystem> owner,
                              IVKACommandSink* sink);

    eVKA_FUNCTIONS_RETURN GetCategoryXML(wchar_t* buffer, size_t* size) override;
    eVKA_FUNCTIONS_RETURN GetCategoryTree(bool localized, wchar_t* buffer, size_t* size) override;
    eVKA_FUNCTIONS_RETURN Search(const wchar_t* searchCriteria, int sortOrder, int vkaExclude,
                                 const wchar_t* entitlementFilter, int start, int count, unsigned* total,
                                 IXMLDOMDocumentPtr* result) override;
    eVKA_FUNCTIONS_RETURN SearchCategoryNode(const wchar_t* categoryNodePath, int sortOrder,
                                             const wchar_t* entitlementFilter, int start, int count, unsigned* total,
                                             IXMLDOMDocumentPtr* result) override;
    eVKA_FUNCTIONS_RETURN SearchByUserAction(int action, const wchar_t* searchCriteria, const DamFields& fields,
                                             int sortOrder, const wchar_t* entitlementFilter, int start, int count,
                                             unsigned* total, IXMLDOMDocumentPtr* result) override;
    eVKA_FUNCTIONS_RETURN DownloadFile(const wchar_t* url, bool reserved, const wchar_t* folder, bool async) override;
    eVKA_FUNCTIONS_RETURN DownloadFiles(const wchar_t* urls, bool reserved, const wchar_t* folder, bool async) override;
    eVKA_FUNCTIONS_RETURN GetAssetData(const wchar_t* assetId, IXMLDOMDocumentPtr* result) override;
    void Release() noexcept override;
    eVKA_FUNCTIONS_RETURN GetUserNickname(wchar_t* buffer, size_t* size) override;
    eVKA_FUNCTIONS_RETURN CheckUserNickname(const wchar_t* nickname) override;
    eVKA_FUNCTIONS_RETURN SetUserNickname(const wchar_t* nickname) override;
    eVKA_FUNCTIONS_RETURN UploadFile(const wchar_t* path, int categoryId, bool async) override;
    eVKA_FUNCTIONS_RETURN UnshareAsset(int assetId) override;
    eVKA_FUNCTIONS_RETURN SetAssetMetadata(int assetId, const wchar_t* const* names,
                                           const wchar_t* const* values) override;
    eVKA_FUNCTIONS_RETURN AddAssetToCategory(int assetId, int categoryId) override;
    eVKA_FUNCTIONS_RETURN MoveAssetToCategory(int assetId, int srcCategoryId, int destCategoryId) override;
    eVKA_FUNCTIONS_RETURN FlagAsset(int assetId, int reason, const wchar_t* notes) override;
    eVKA_FUNCTIONS_RETURN SetAssetVisibility(int assetId, bool visible) override;
    eVKA_FUNCTIONS_RETURN SetAssetFavorite(int assetId, bool favorite) override;
    eVKA_FUNCTIONS_RETURN RateAsset(int assetId, int rate) override;
    eVKA_FUNCTIONS_RETURN AddSessionKeyToURL(const wchar_t* url, wchar_t* buffer, size_t* size) override;
    void SetCommandSink(IVKACommandSink* sink) noexcept override { m_host->sink.Connect(sink); }

    eVKA_FUNCTIONS_RETURN AuthenticateGroup(const wchar_t* profileId, const wchar_t* subscriptionId,
                                            const wchar_t* licenseId, const wchar_t* productVersion) override;
    eVKA_FUNCTIONS_RETURN Authenticate() override;
    eVKA_FUNCTIONS_RETURN AuthenticateProduct(const wchar_t* licenseId, const wchar_t* sourceId,
                                              const wchar_t* productVersion) override;

private:
    // The way to the host. The transfers share it, because one may be slow to stop and outlive this object.
    struct Host
    {
        eVKA_FUNCTIONS_RETURN OnUploadProgress(int percent, long assetId);
        eVKA_FUNCTIONS_RETURN OnDownloadProgress(int percent);

        std::shared_ptr<IPrivateMessagingSystem> owner;
        CHostSink sink;
        std::atomic<bool> released = false;
    };

    explicit CDAM(WVKACoreMap& cores) : m_cores(cores) {}

    template <typename Work>
    eVKA_FUNCTIONS_RETURN WithSession(const wchar_t* tag, Work work) noexcept;
    template <typename Work>
    eVKA_FUNCTIONS_RETURN WithSession(Work work) noexcept;

    void ResolveIdentity(WVKACoreBase& mainCore);
    bool ResolveSubscription(WVKACoreBase& core);
    eVKA_FUNCTIONS_RETURN NoteExpiry(eVKA_FUNCTIONS_RETURN authentication) noexcept;
    CString CategoryURL() const;

    WVKACoreMap& m_cores;
    std::shared_ptr<CDAM> m_self; // the caller's hold, until Release
    std::shared_ptr<Host> m_host = std::make_shared<Host>();
    CVKADAMWebServices m_webServices;
    CDamAuthenticationInfo m_authInfo;

    WVKACoreBase* m_pActiveCore = nullptr; // the one whose identity the session has; null until that is known
    bool m_bProductMode = false;
    std::time_t m_tSessionExpiry = 0;

    // Each starts as a token and is replaced in place, so what one core has answered holds for the next.
    CString m_strProfileId;
    CString m_strSubscriptionId;
    CString m_strLicenseId = L"<license>";
    CString m_strMajorVersion = L"<majorversion>";
    CString m_strSourceId = L"<SourceID>";
    CString m_strProductLicenseId = L"<license>";
};
