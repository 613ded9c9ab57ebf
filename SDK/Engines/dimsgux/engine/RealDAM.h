#pragma once

#include "interfaces/IDAM.h"
#include "nvxvka/base/Guarded.h"
#include "platform/Owned.h"
#include "VKAIntegration.h"

#include <span>

namespace VKAIntegration
{
// The host's view of the content library. The host has no way to release that, so this wrapper owns it.
//
// The host may end the wrapper from its sink: nothing here touches it once the library has been called.
class RealDAM final : public IDAM
{
public:
    explicit RealDAM(Owned<::IDAM> dam) noexcept : m_dam(std::move(dam)) {}

    int GetCategoryTree(bool localised, wchar_t* buffer, size_t* length) override
    {
        return m_dam->GetCategoryTree(localised, buffer, length);
    }
    int Search(const wchar_t* criteria, int sortOrder, int exclude, const wchar_t* entitlementFilter, int start,
               int count, unsigned* total, IXMLDOMDocument** result) override
    {
        return WithDocument(result, [&](IXMLDOMDocumentPtr* document) {
            return m_dam->Search(criteria, sortOrder, exclude, entitlementFilter, start, count, total, document);
        });
    }
    int SearchByUserAction(int action, const wchar_t* criteria, const DamFieldList* fields, int sortOrder,
                           const wchar_t* entitlementFilter, int start, int count, unsigned* total,
                           IXMLDOMDocument** result) override
    {
        return WithDocument(result, [&](IXMLDOMDocumentPtr* document) {
            return m_dam->SearchByUserAction(action, criteria, Copy(fields), sortOrder, entitlementFilter, start, count,
                                             total, document);
        });
    }
    int DownloadFile(const wchar_t* url, void*, const wchar_t* folder, bool async) override
    {
        return m_dam->DownloadFile(url, false, folder, async);
    }
    int DownloadFiles(const wchar_t* urls, void*, const wchar_t* folder, bool async) override
    {
        return m_dam->DownloadFiles(urls, false, folder, async);
    }
    int GetAssetData(const wchar_t* assetId, IXMLDOMDocument** result) override
    {
        return WithDocument(result,
                            [&](IXMLDOMDocumentPtr* document) { return m_dam->GetAssetData(assetId, document); });
    }
    int GetUserNickname(wchar_t* buffer, size_t* length) override { return m_dam->GetUserNickname(buffer, length); }
    int CheckUserNickname(const wchar_t* nickname) override { return m_dam->CheckUserNickname(nickname); }
    int SetUserNickname(const wchar_t* nickname) override { return m_dam->SetUserNickname(nickname); }
    int UploadFile(const wchar_t* path, int categoryId, bool async) override
    {
        return m_dam->UploadFile(path, categoryId, async);
    }
    int UnshareAsset(int assetId) override { return m_dam->UnshareAsset(assetId); }
    int SetAssetMetadata(int assetId, const wchar_t* const* names, const wchar_t* const* values) override
    {
        return m_dam->SetAssetMetadata(assetId, names, values);
    }
    int MoveAssetToCategory(int assetId, int fromCategoryId, int toCategoryId) override
    {
        return m_dam->MoveAssetToCategory(assetId, fromCategoryId, toCategoryId);
    }
    int FlagAsset(int assetId, int reason, const wchar_t* notes) override
    {
        return m_dam->FlagAsset(assetId, reason, notes);
    }
    int SetAssetVisibility(int assetId, bool visible) override { return m_dam->SetAssetVisibility(assetId, visible); }
    int SetAssetFavorite(int assetId, bool favorite) override { return m_dam->SetAssetFavorite(assetId, favorite); }
    int RateAsset(int assetId, int rate) override { return m_dam->RateAsset(assetId, rate); }
    int AddSessionKeyToURL(const wchar_t* url, wchar_t* buffer, size_t* length) override
    {
        return m_dam->AddSessionKeyToURL(url, buffer, length);
    }

private:
    // The host's document is replaced only when the call has brought one.
    template <typename Call>
    static int WithDocument(IXMLDOMDocument** result, Call call) noexcept
    {
        IXMLDOMDocumentPtr document;
        const int outcome = Guarded(kVkaFailure, [&] { return call(&document); });
        if (result && document)
            document = IXMLDOMDocumentPtr::Adopt(std::exchange(*result, document.Detach()));
        return outcome;
    }

    static DamFields Copy(const DamFieldList* list)
    {
        DamFields fields;
        if (list && list->fields)
        {
            for (const DamField& field : std::span(list->fields, list->count))
                fields.emplace_back(field.name, field.value);
        }
        return fields;
    }

    Owned<::IDAM> m_dam;
};
} // namespace VKAIntegration
