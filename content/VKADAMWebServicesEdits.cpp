// Changing an asset, and the user's nickname.
#include "content/VKADAMWebServices.h"

#include "content/DamOperations.h"
#include "nvxvka/base/CallerBuffer.h"

using namespace DamOperations;

namespace
{
constexpr int kShortestNickname = 3;
constexpr int kLongestNickname = 20;

DamArguments About(int assetId, const CDamAuthenticationInfo& session)
{
    return DamArguments::Of(session).Number(L"assetId", assetId);
}

DamArguments ProfileArguments(const CString& profileId) { return DamArguments().Text(L"profileId", profileId); }

eVKA_FUNCTIONS_RETURN ParseGetUserNicknameResponse(IXMLDOMNode* response, wchar_t* buffer, size_t* size)
{
    const IXMLDOMNodePtr nickname = Dom::SelectNode(response, L"nickname");
    if (!nickname)
        return kVkaElementMissing;
    return CopyOrAskForRoom(Dom::Text(nickname), buffer, size) ? kVkaSuccess : kVkaBufferTooSmall;
}

eVKA_FUNCTIONS_RETURN ParseCheckUserNicknameResponse(IXMLDOMNode* response)
{
    const IXMLDOMNodePtr exists = Dom::SelectNode(response, L"exist");
    if (!exists)
        return kVkaElementMissing;
    return Dom::Text(exists) == L"false" ? kVkaSuccess : kVkaConflict;
}
} // namespace

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::GetUserNickname(const CString& profileId, wchar_t* buffer, size_t* size) const
{
    return CallSOAPMethod(kGetUserNickname, {}, ProfileArguments(profileId),
                          [&](IXMLDOMNode* response) { return ParseGetUserNicknameResponse(response, buffer, size); });
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::CheckUserNickname(const CString& profileId, const CString& nickname) const
{
    if (nickname.GetLength() < kShortestNickname || nickname.GetLength() > kLongestNickname)
        return kVkaInvalidArgument;
    return CallSOAPMethod(kCheckUserNickname, {}, ProfileArguments(profileId).Text(L"nickname", nickname),
                          ParseCheckUserNicknameResponse);
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::SetUserNickname(const CString& profileId, const CString& nickname) const
{
    return CallSOAPMethod(kSetUserNickname, {}, ProfileArguments(profileId).Text(L"nickname", nickname));
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::UpdateAssetMetadata(int assetId, const wchar_t* const* names,
                                                              const wchar_t* const* values,
                                                              const Session& session) const
{
    size_t count = 0;
    while (names && names[count])
        ++count;
    if (count != 0 && !values)
        return kVkaInvalidArgument;

    return CallSOAPMethod(kUpdateAssetMetadata, {},
                          About(assetId, session)
                              .Items(L"attributeNames", std::vector<CString>(names, names + count))
                              .Items(L"attributeValues", std::vector<CString>(values, values + count)));
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::UpdateAssetCategory(int assetId, int categoryId, const Session& session) const
{
    return CallSOAPMethod(kAddAssetToCategory, {}, About(assetId, session).Number(L"categoryId", categoryId));
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::MoveAssetToCategory(int assetId, int srcCategoryId, int destCategoryId,
                                                              const Session& session) const
{
    return CallSOAPMethod(
        kMoveAssetToCategory, {},
        About(assetId, session).Number(L"srcCategoryId", srcCategoryId).Number(L"destCategoryId", destCategoryId));
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::UnshareAsset(int assetId, const Session& session) const
{
    return CallSOAPMethod(kUnshareAsset, {}, About(assetId, session));
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::FlagAsset(int assetId, int reason, const CString& notes,
                                                    const Session& session) const
{
    return CallSOAPMethod(kFlagAsset, {}, About(assetId, session).Number(L"reason", reason).Text(L"notes", notes));
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::SetAssetVisibility(int assetId, bool visible, const Session& session) const
{
    return CallSOAPMethod(kSetAssetVisibility, {}, About(assetId, session).Flag(L"visible", visible));
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::SetAssetFavorite(int assetId, bool favorite, const Session& session) const
{
    return CallSOAPMethod(kSetAssetFavorite, {}, About(assetId, session).Flag(L"favorite", favorite));
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::RateAsset(int assetId, int rate, const Session& session) const
{
    return CallSOAPMethod(kRateAsset, {}, About(assetId, session).Number(L"rate", rate));
}
