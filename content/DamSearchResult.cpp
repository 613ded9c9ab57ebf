#include "content/DamSearchResult.h"

#include "Addresses.h"
#include "nvxvka/net/VKAWebServiceWrapper.h"
#include "platform/Text.h"

#include <algorithm>

namespace
{
IXMLDOMDocumentPtr EmptyAnswer()
{
    return Dom::Parse(FormatText(LR"(<soapenv:Envelope xmlns:soapenv="%s" xmlns:xsd="%s" xmlns:xsi="%s"><soapenv:Body>)"
                                 LR"(<searchByUserActionResponse xmlns="%s"><response><nodes></nodes></response>)"
                                 L"</searchByUserActionResponse></soapenv:Body></soapenv:Envelope>",
                                 kSoapEnvelopeNamespace, kXmlSchemaNamespace, kXmlSchemaInstanceNamespace,
                                 Addresses::kContentNamespace));
}

int64_t LastPosition(int start, int count) noexcept { return int64_t{start} + count - 1; }
} // namespace

void DamSearchResult::Set(DamUserActionQuery query, unsigned totalRecords, std::vector<CString> assetIds)
{
    m_query = std::move(query);
    m_nTotalRecords = totalRecords;
    m_pendingAssetIds = std::move(assetIds);
    m_results.clear();
}

bool DamSearchResult::HasRange(int start, int count) const noexcept
{
    return std::ssize(m_results) >= LastPosition(start, count);
}

std::span<const CString> DamSearchResult::NextAssetIdBatch() const noexcept
{
    return std::span(m_pendingAssetIds).first(std::min(m_pendingAssetIds.size(), kBatchSize));
}

void DamSearchResult::MergeResponse(IXMLDOMNode* nodes)
{
    const std::vector<IXMLDOMNodePtr> results = Dom::SelectNodes(nodes, L"multiRef");
    m_results.insert(m_results.end(), results.begin(), results.end());
    m_pendingAssetIds.erase(m_pendingAssetIds.begin(), m_pendingAssetIds.begin() + std::ssize(NextAssetIdBatch()));
}

IXMLDOMDocumentPtr DamSearchResult::ExtractPage(int start, int count) const
{
    const IXMLDOMDocumentPtr page = EmptyAnswer();
    const IXMLDOMNodePtr nodes = Dom::SelectNode(page, L"//nodes");
    if (!nodes)
        throw ComError(E_OUTOFMEMORY);

    const int64_t last = std::min(LastPosition(start, count), std::ssize(m_results));
    for (int64_t position = std::max(start, 1); position <= last; ++position)
        Dom::Append(nodes, Dom::Clone(m_results[position - 1]));
    return page;
}
