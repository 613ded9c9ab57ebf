#pragma once

#include "nvxvka/base/FunctionsReturn.h"
#include "platform/Dom.h"

#include <atomic>
#include <utility>
#include <vector>

struct IVKACommandSink;

// The names and values of the fields that a search is restricted to.
using DamFields = std::vector<std::pair<CString, CString>>;

// The online content library. A host sees a part of it, through VKAIntegration::IDAM, where the operations are
// described.
//
// Calls come on the host's UI thread and block until the service has answered, unless they are told to be asynchronous.
// Each first opens or renews the session, and answers that failure when it cannot. A null text is the empty one, sizes
// count characters, and a result document replaces the one that the caller's pointer held. Nothing is thrown.
struct IDAM
{
    // Whoever changes the account that a core knows sets this, so that the next call finds out anew who the user is.
    static inline constinit std::atomic<bool> s_bForceRefresh = false;

    virtual eVKA_FUNCTIONS_RETURN GetCategoryXML(wchar_t* buffer, size_t* size) = 0;
    virtual eVKA_FUNCTIONS_RETURN GetCategoryTree(bool localized, wchar_t* buffer, size_t* size) = 0;

    virtual eVKA_FUNCTIONS_RETURN Search(const wchar_t* searchCriteria, int sortOrder, int vkaExclude,
                                         const wchar_t* entitlementFilter, int start, int count, unsigned* total,
                                         IXMLDOMDocumentPtr* result) = 0;
    virtual eVKA_FUNCTIONS_RETURN SearchCategoryNode(const wchar_t* categoryNodePath, int sortOrder,
                                                     const wchar_t* entitlementFilter, int start, int count,
                                                     unsigned* total, IXMLDOMDocumentPtr* result) = 0;
    virtual eVKA_FUNCTIONS_RETURN SearchByUserAction(int action, const wchar_t* searchCriteria, const DamFields& fields,
                                                     int sortOrder, const wchar_t* entitlementFilter, int start,
                                                     int count, unsigned* total, IXMLDOMDocumentPtr* result) = 0;

    virtual eVKA_FUNCTIONS_RETURN DownloadFile(const wchar_t* url, bool reserved, const wchar_t* folder,
                                               bool async) = 0;
    virtual eVKA_FUNCTIONS_RETURN DownloadFiles(const wchar_t* urls, bool reserved, const wchar_t* folder,
                                                bool async) = 0;
    virtual eVKA_FUNCTIONS_RETURN GetAssetData(const wchar_t* assetId, IXMLDOMDocumentPtr* result) = 0;

    // Stops the transfers within a bounded time and ends the object. The sink is not called afterwards.
    virtual void Release() noexcept = 0;

    virtual eVKA_FUNCTIONS_RETURN GetUserNickname(wchar_t* buffer, size_t* size) = 0;
    virtual eVKA_FUNCTIONS_RETURN CheckUserNickname(const wchar_t* nickname) = 0;
    virtual eVKA_FUNCTIONS_RETURN SetUserNickname(const wchar_t* nickname) = 0;

    virtual eVKA_FUNCTIONS_RETURN UploadFile(const wchar_t* path, int categoryId, bool async) = 0;
    virtual eVKA_FUNCTIONS_RETURN UnshareAsset(int assetId) = 0;
    virtual eVKA_FUNCTIONS_RETURN SetAssetMetadata(int assetId, const wchar_t* const* names,
                                                   const wchar_t* const* values) = 0;
    virtual eVKA_FUNCTIONS_RETURN AddAssetToCategory(int assetId, int categoryId) = 0;
    virtual eVKA_FUNCTIONS_RETURN MoveAssetToCategory(int assetId, int srcCategoryId, int destCategoryId) = 0;
    virtual eVKA_FUNCTIONS_RETURN FlagAsset(int assetId, int reason, const wchar_t* notes) = 0;
    virtual eVKA_FUNCTIONS_RETURN SetAssetVisibility(int assetId, bool visible) = 0;
    virtual eVKA_FUNCTIONS_RETURN SetAssetFavorite(int assetId, bool favorite) = 0;
    virtual eVKA_FUNCTIONS_RETURN RateAsset(int assetId, int rate) = 0;

    virtual eVKA_FUNCTIONS_RETURN AddSessionKeyToURL(const wchar_t* url, wchar_t* buffer, size_t* size) = 0;

    // Who hears of the progress of transfers, those that run already too. May be null.
    virtual void SetCommandSink(IVKACommandSink* sink) noexcept = 0;

protected:
    virtual ~IDAM() = default;

public:
    // Open a session for an account with a subscription, for whoever the cores say that the user is, and for the
    // product alone. Only Authenticate leaves a session that still holds as it is.
    virtual eVKA_FUNCTIONS_RETURN AuthenticateGroup(const wchar_t* profileId, const wchar_t* subscriptionId,
                                                    const wchar_t* licenseId, const wchar_t* productVersion) = 0;
    virtual eVKA_FUNCTIONS_RETURN Authenticate() = 0;
    virtual eVKA_FUNCTIONS_RETURN AuthenticateProduct(const wchar_t* licenseId, const wchar_t* sourceId,
                                                      const wchar_t* productVersion) = 0;
};
