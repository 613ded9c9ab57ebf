// Finding assets, and reading one.
#include "content/VKADAMWebServices.h"

#include "content/DamCategories.h"
#include "content/DamOperations.h"
#include "nvxvka/base/Logger.h"

namespace
{
unsigned TotalRecordsOf(IXMLDOMNode* element)
{
    return static_cast<unsigned>(_wtoi(Dom::Attribute(element, L"totalRecords")));
}

eVKA_FUNCTIONS_RETURN ParseSearchResponse(IXMLDOMNode* response, const CDamAuthenticationInfo& session, unsigned* total)
{
    const IXMLDOMNodePtr nodes = Dom::SelectNode(response, L"nodes");
    const unsigned records = TotalRecordsOf(nodes);
    if (records != 0)
        FilterSearchCategoryPaths(session, nodes);
    if (total)
        *total = records;
    return kVkaSuccess;
}

eVKA_FUNCTIONS_RETURN ParseAssetDataResponse(IXMLDOMNode* response, const CDamAuthenticationInfo& session)
{
    FilterAssetCategoryPaths(session, Dom::SelectNode(response, L"nodes/multiRef/asset"));
    return kVkaSuccess;
}

eVKA_FUNCTIONS_RETURN ParseActionAssetsResponse(IXMLDOMNode* response, const DamUserActionQuery& query,
                                                DamSearchResult& search)
{
    const unsigned total = TotalRecordsOf(response);
    std::vector<CString> ids;
    if (total != 0)
    {
        for (const IXMLDOMNodePtr& item : Dom::SelectNodes(response, L"assetIds/items"))
            ids.push_back(Dom::Text(item));
    }
    search.Set(query, total, std::move(ids));
    return kVkaSuccess;
}
} // namespace

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::Search(const CString& searchCriteria, int sortOrder, int vkaExclude,
                                                 const CString& entitlementFilter, int start, int count,
                                                 const Session& session, unsigned* total,
                                                 IXMLDOMDocumentPtr* result) const
{
    if (searchCriteria.IsEmpty())
        return kVkaFailure;

    const DamArguments arguments = DamArguments::Of(session)
                                       .Text(L"searchCriteria", searchCriteria)
                                       .Number(L"sortOrder", sortOrder)
                                       .Number(L"vkaExclude", vkaExclude)
                                       .Text(L"entitlementFilter", entitlementFilter)
                                       .Text(L"entitlementEntitled", session.BuildEntitlementJSON())
                                       .Number(L"start", start)
                                       .Number(L"count", count);
    const auto read = [&](IXMLDOMNode* response) { return ParseSearchResponse(response, session, total); };
    return CallSOAPMethod(DamOperations::kSearch, DamCaller::Of(session), arguments, read, result);
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::SearchCategoryNode(const CString& categoryNodePath, int sortOrder,
                                                             const CString& entitlementFilter, int start, int count,
                                                             const Session& session, unsigned* total,
                                                             IXMLDOMDocumentPtr* result) const
{
    if (categoryNodePath.IsEmpty())
        return kVkaFailure;

    const DamArguments arguments = DamArguments::Of(session)
                                       .Text(L"categoryNodePath", categoryNodePath)
                                       .Number(L"sortOrder", sortOrder)
                                       .Text(L"entitlementFilter", entitlementFilter)
                                       .Text(L"entitlementEntitled", session.BuildEntitlementJSON())
                                       .Number(L"start", start)
                                       .Number(L"count", count);
    const auto read = [&](IXMLDOMNode* response) { return ParseSearchResponse(response, session, total); };
    return CallSOAPMethod(DamOperations::kSearchCategoryNode, DamCaller::Of(session), arguments, read, result);
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::GetAssetData(const CString& assetId, const Session& session,
                                                       IXMLDOMDocumentPtr* result) const
{
    const DamArguments arguments = DamArguments::Of(session)
                                       .Text(L"entitlementEntitled", session.BuildEntitlementJSON())
                                       .Text(L"assetId", assetId);
    const auto read = [&](IXMLDOMNode* response) { return ParseAssetDataResponse(response, session); };
    return CallSOAPMethod(DamOperations::kGetAssetData, DamCaller::Of(session), arguments, read, result);
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::SearchByUserAction(const DamUserActionQuery& query, int start, int count,
                                                             const Session& session, unsigned* total,
                                                             IXMLDOMDocumentPtr* result)
{
    const NVXVKA::CVKAPerformanceLogger call(L"DWS_SCBUA");
    const bool isNew = !IsSameUserActionQuery(query);
    eVKA_FUNCTIONS_RETURN status = isNew ? GetAllActionAssets(query, session) : kVkaSuccess;
    if (status == kVkaSuccess)
    {
        if (total)
            *total = m_lastSearch.GetTotalRecords();
        if (isNew || !m_lastSearch.HasRange(start, count))
            status = SearchByUserActionBatch(query, session);
    }

    if (status == kVkaSuccess && result)
        *result = m_lastSearch.ExtractPage(start, count);
    if (status != kVkaSuccess && isNew)
        m_lastSearch.Reset();
    return status;
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::GetAllActionAssets(const DamUserActionQuery& query, const Session& session)
{
    std::vector<CString> names;
    std::vector<CString> values;
    for (const auto& [name, value] : query.fields)
    {
        names.push_back(name);
        values.push_back(value);
    }

    const DamArguments arguments = DamArguments::Of(session)
                                       .Number(L"action", query.action)
                                       .Text(L"searchCriteria", query.searchCriteria)
                                       .Items(L"fieldNames", names)
                                       .Items(L"fieldValues", values);
    const auto read = [&](IXMLDOMNode* response) { return ParseActionAssetsResponse(response, query, m_lastSearch); };
    return CallSOAPMethod(DamOperations::kGetAllActionAssets, DamCaller::Of(session), arguments, read);
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::SearchByUserActionBatch(const DamUserActionQuery& query,
                                                                  const Session& session)
{
    const std::span<const CString> batch = m_lastSearch.NextAssetIdBatch();
    if (batch.empty())
        return kVkaSuccess;

    const DamArguments arguments = DamArguments::Of(session)
                                       .Number(L"action", query.action)
                                       .Text(L"searchCriteria", query.searchCriteria)
                                       .Items(L"assetIds", batch)
                                       .Number(L"sortOrder", query.sortOrder)
                                       .Text(L"entitlementFilter", query.entitlementFilter)
                                       .Text(L"entitlementEntitled", session.BuildEntitlementJSON());
    const auto read = [&](IXMLDOMNode* response) {
        ParseSearchResponse(response, session, nullptr);
        m_lastSearch.MergeResponse(Dom::SelectNode(response, L"nodes"));
        return kVkaSuccess;
    };
    return CallSOAPMethod(DamOperations::kSearchByUserAction, DamCaller::Of(session), arguments, read);
}
