#pragma once

#include "interfaces/IDAM.h"

#include <optional>
#include <span>

// What makes one search by user action the same as another. Texts mind case, and fields their order.
struct DamUserActionQuery
{
    int action = 0;
    CString searchCriteria = {};
    DamFields fields = {};
    int sortOrder = 0;
    CString entitlementFilter = {};

    bool operator==(const DamUserActionQuery&) const = default;
};

// The last search by user action. The service first names the ids of all its results; the results themselves are then
// asked for in batches, gathered here, and handed out by the page. Positions count from 1.
class DamSearchResult
{
public:
    static constexpr size_t kBatchSize = 1000;

    // Starts over, with this query and nothing else.
    void Set(DamUserActionQuery query, unsigned totalRecords, std::vector<CString> assetIds);
    void Reset() noexcept { *this = {}; }
    bool Compare(const DamUserActionQuery& query) const { return m_query == query; }

    unsigned GetTotalRecords() const noexcept { return m_nTotalRecords; }
    bool HasRange(int start, int count) const noexcept;

    // The ids to ask for next. They stay pending until their answer is merged, so a failed request loses nothing.
    std::span<const CString> NextAssetIdBatch() const noexcept;
    void MergeResponse(IXMLDOMNode* nodes);

    // A new document, shaped like an answer, with copies of as much of the page as has been gathered.
    IXMLDOMDocumentPtr ExtractPage(int start, int count) const;

private:
    std::optional<DamUserActionQuery> m_query;
    unsigned m_nTotalRecords = 0;
    std::vector<CString> m_pendingAssetIds;
    std::vector<IXMLDOMNodePtr> m_results; // each keeps the answer that it came in alive
};
