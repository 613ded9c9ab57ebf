#pragma once

#include "content/DamAuthenticationInfo.h"
#include "content/DamRequest.h"
#include "content/DamSearchResult.h"
#include "nvxvka/net/VKAWebRequestRunner.h"
#include "nvxvka/net/VKAWebServiceWrapper.h"

// How a URL carries the session key.
inline constexpr wchar_t kSessionKeyParameter[] = L"?sessionKey=";

inline constexpr int kTransferComplete = 100; // percent

// Told the percentage sent, or -1 for a failure, with an asset id of 0; and at last 100 with the new asset's id.
using UploadCallback = std::function<eVKA_FUNCTIONS_RETURN(int percent, long assetId)>;

// The client of the content library's service. It keeps no session: each call is given one.
//
// An object belongs to one thread, and its workers never touch it. Exceptions are the caller's to catch.
class CVKADAMWebServices final : public CVKAWebServiceWrapper, public CVKAOnlineWebServicesBase
{
public:
    using Session = CDamAuthenticationInfo;

    ~CVKADAMWebServices() override { StopWorkers(); }

    // Stops the asynchronous transfers and the category refresh, and waits for them within a bounded time.
    void StopWorkers() noexcept;

    // A failure leaves the session as it was, and so does a success for every value that the answer lacks.
    eVKA_FUNCTIONS_RETURN DAMAuthenticateGroup(const CString& profileId, const CString& subscriptionId,
                                               const CString& licenseId, Session& session,
                                               const CString& productVersion, const CString& productId) const;
    eVKA_FUNCTIONS_RETURN DAMAuthenticateProduct(const CString& licenseId, const CString& sourceId, Session& session,
                                                 const CString& productVersion) const;

    // Both answer from the cache when there is one, and then refresh it in the background: the first always, the second
    // once a day. Given a buffer, the second also teaches the session the top-level categories.
    eVKA_FUNCTIONS_RETURN GetCategoryXML(const CString& url, wchar_t* buffer, size_t* size, const Session& session);
    eVKA_FUNCTIONS_RETURN GetCategoryTree(const CString& url, bool localized, wchar_t* buffer, size_t* size,
                                          Session& session);

    // The total and the result may be null.
    eVKA_FUNCTIONS_RETURN Search(const CString& searchCriteria, int sortOrder, int vkaExclude,
                                 const CString& entitlementFilter, int start, int count, const Session& session,
                                 unsigned* total, IXMLDOMDocumentPtr* result) const;
    eVKA_FUNCTIONS_RETURN SearchCategoryNode(const CString& categoryNodePath, int sortOrder,
                                             const CString& entitlementFilter, int start, int count,
                                             const Session& session, unsigned* total, IXMLDOMDocumentPtr* result) const;
    eVKA_FUNCTIONS_RETURN GetAssetData(const CString& assetId, const Session& session,
                                       IXMLDOMDocumentPtr* result) const;

    // Asks for at most one batch of results, so a page far beyond those fetched so far comes back short.
    eVKA_FUNCTIONS_RETURN SearchByUserAction(const DamUserActionQuery& query, int start, int count,
                                             const Session& session, unsigned* total, IXMLDOMDocumentPtr* result);
    void ForgetLastSearch() noexcept { m_lastSearch.Reset(); }

    eVKA_FUNCTIONS_RETURN GetUserNickname(const CString& profileId, wchar_t* buffer, size_t* size) const;
    eVKA_FUNCTIONS_RETURN CheckUserNickname(const CString& profileId, const CString& nickname) const;
    eVKA_FUNCTIONS_RETURN SetUserNickname(const CString& profileId, const CString& nickname) const;

    // An asynchronous transfer succeeds as soon as its worker runs. The callback must own what it touches.
    eVKA_FUNCTIONS_RETURN UploadFileAsset(const CString& path, int categoryId, bool async, const Session& session,
                                          UploadCallback callback);
    eVKA_FUNCTIONS_RETURN DownloadFile(const CString& url, const CString& folder, bool async, const Session& session,
                                       const ProgressHandler& callback);

    // The names end with a null entry, and there is a value for each.
    eVKA_FUNCTIONS_RETURN UpdateAssetMetadata(int assetId, const wchar_t* const* names, const wchar_t* const* values,
                                              const Session& session) const;
    eVKA_FUNCTIONS_RETURN UpdateAssetCategory(int assetId, int categoryId, const Session& session) const;
    eVKA_FUNCTIONS_RETURN UnshareAsset(int assetId, const Session& session) const;
    eVKA_FUNCTIONS_RETURN FlagAsset(int assetId, int reason, const CString& notes, const Session& session) const;
    eVKA_FUNCTIONS_RETURN SetAssetVisibility(int assetId, bool visible, const Session& session) const;
    eVKA_FUNCTIONS_RETURN SetAssetFavorite(int assetId, bool favorite, const Session& session) const;
    eVKA_FUNCTIONS_RETURN RateAsset(int assetId, int rate, const Session& session) const;
    eVKA_FUNCTIONS_RETURN MoveAssetToCategory(int assetId, int srcCategoryId, int destCategoryId,
                                              const Session& session) const;

    // The setting "DAMWebServiceURL", which is read anew for each request, or else the built-in address.
    CString GetServiceURL() const;

private:
    struct UploadInfo;

    // Is given the "response" element of an answer that reports success.
    using Reader = std::function<eVKA_FUNCTIONS_RETURN(IXMLDOMNode* response)>;

    // The frame of every SOAP call. The document receives any answer that is XML, a refusal too.
    eVKA_FUNCTIONS_RETURN CallSOAPMethod(const DamOperation& operation, const DamCaller& caller,
                                         const DamArguments& arguments, const Reader& reader = {},
                                         IXMLDOMDocumentPtr* document = nullptr) const;
    CString ReadSetting(const wchar_t* name, const CString& defaultValue) const;

    bool PrepareCategoryCache(const CString& url, const Session& session);
    bool IsCategoryCacheDue() const;
    eVKA_FUNCTIONS_RETURN LoadCategories(bool refresh, IXMLDOMDocumentPtr& categories);
    IXMLDOMNodePtr GetCategoryNodes(const Session& session);

    bool IsSameUserActionQuery(const DamUserActionQuery& query) const { return m_lastSearch.Compare(query); }
    eVKA_FUNCTIONS_RETURN GetAllActionAssets(const DamUserActionQuery& query, const Session& session);
    eVKA_FUNCTIONS_RETURN SearchByUserActionBatch(const DamUserActionQuery& query, const Session& session);

    std::unique_ptr<CVKAWebRequest> UploadAsset(const CString& path, int categoryId, const Session& session,
                                                UploadCallback callback) const;
    static eVKA_FUNCTIONS_RETURN ParseImportAssetResponse(const wchar_t* responseFile, void* context);
    eVKA_FUNCTIONS_RETURN AddAssetToMirrorCategory(int assetId, int categoryId, const Session& session);
    CString GetMirrorCategoryId(int categoryId, const Session& session);
    eVKA_FUNCTIONS_RETURN RunTransfer(std::unique_ptr<CVKAWebRequest> chain, bool async);

    std::shared_ptr<CVKAWebRequestRunner> StartWorker(std::unique_ptr<CVKAWebRequest> chain);

    std::vector<std::shared_ptr<CVKAWebRequestRunner>> m_workers; // all that may still run
    std::shared_ptr<CVKAWebRequestRunner> m_pAsyncRunner;         // the one that refreshes the categories
    DamSearchResult m_lastSearch;
    CString m_strCategoryURL;
    CString m_strCategoryCacheFile;
};
