// The SOAP operations of the content library. The service relies on every spelling here, the odd ones too.
#pragma once

#include "content/DamRequest.h"

namespace DamOperations
{
// clang-format off
inline constexpr DamHeader kLicense            {L"licenseId",      &DamCaller::licenseId};
inline constexpr DamHeader kSubscription       {L"subscriptionId", &DamCaller::subscriptionId};
inline constexpr DamHeader kProfile            {L"profileId",      &DamCaller::profileId};
inline constexpr DamHeader kSessionKey         {L"sessionKey",     &DamCaller::sessionKey};
inline constexpr DamHeader kVersion            {L"productversion", &DamCaller::productVersion};
inline constexpr DamHeader kQuotedLicense      {L"licenseId",      &DamCaller::licenseId,      true};
inline constexpr DamHeader kQuotedSubscription {L"subscriptionId", &DamCaller::subscriptionId, true};
inline constexpr DamHeader kQuotedProfile      {L"profileId",      &DamCaller::profileId,      true};

inline constexpr DamHeader kGroupHeaders[]   = {kLicense, kSubscription, kVersion, kProfile};
inline constexpr DamHeader kProductHeaders[] = {kLicense, kVersion};
inline constexpr DamHeader kSearchHeaders[]  = {kQuotedLicense, kQuotedSubscription, kQuotedProfile, kSessionKey};
inline constexpr DamHeader kActionHeaders[]  = {kQuotedProfile, kSessionKey};
inline constexpr DamHeader kAssetHeaders[]   = {kLicense, kQuotedSubscription, kQuotedProfile, kSessionKey};

inline constexpr DamOperation kAuthenticateGroup{
    .name = L"DAMAuthenticate", .element = L"damAuthenticateGroup", .wrapper = L"authenticateGroupRequest",
    .envelope = DamEnvelope::Authentication,
    .method = L"DAMAuthenticateGroup", .headers = kGroupHeaders, .tag = L"DWS_DA", .readerTag = L"DWS_PDA"};
inline constexpr DamOperation kAuthenticateProduct{
    .name = L"DAMAuthenticateProduct", .element = L"damProductAuthenticate",
    .envelope = DamEnvelope::Authentication,
    .method = L"DAMAuthenticateProduct", .headers = kProductHeaders, .tag = L"DWS_DAP", .readerTag = L"DWS_PDA"};

inline constexpr DamOperation kSearch{
    .name = L"Search", .element = L"search", .wrapper = L"searchRequest",
    .method = L"Search", .headers = kSearchHeaders, .tag = L"DWS_SC", .readerTag = L"DWS_PSR"};
inline constexpr DamOperation kSearchCategoryNode{
    .name = L"SearchCategoryNode", .element = L"searchCategoryNode",
    .method = L"SearchCategoryNode", .headers = kSearchHeaders, .tag = L"DWS_SCCN", .readerTag = L"DWS_PSR"};
inline constexpr DamOperation kGetAllActionAssets{
    .name = L"getAllActionAssets", .element = L"getAllActionAssets", .wrapper = L"getAllActionAssetsRequest",
    .method = L"getAllActionAssets", .headers = kActionHeaders};
inline constexpr DamOperation kSearchByUserAction{
    .name = L"SearchByUserAction", .element = L"searchByUserAction", .wrapper = L"searchByUserActionRequest",
    .method = L"SearchByUserAction", .headers = kSearchHeaders, .readerTag = L"DWS_PSR"};
inline constexpr DamOperation kGetAssetData{
    .name = L"GetAssetData", .element = L"getAssetData", .wrapper = L"getAssetDataRequest",
    .envelope = DamEnvelope::WithPrologue,
    .method = L"GetAssetData", .headers = kAssetHeaders, .tag = L"DWS_GA", .readerTag = L"DWS_PGAR"};

inline constexpr DamOperation kGetUserNickname{
    .name = L"GetUserNickname", .element = L"getUserNickname",
    .method = L"GetUserNickname", .tag = L"DWS_GUNN", .readerTag = L"DWS_PGNR"};
inline constexpr DamOperation kCheckUserNickname{
    .name = L"CheckUserNickname", .element = L"checkUserNickname",
    .method = L"CheckUserNickname", .tag = L"DWS_CUNN", .readerTag = L"DWS_PCNR"};
inline constexpr DamOperation kSetUserNickname{
    .name = L"SetUserNickname", .element = L"setUserNickname",
    .method = L"SetUserNickname", .tag = L"DWS_SUNN"};

inline constexpr DamOperation kUpdateAssetMetadata{
    .name = L"UpdateAssetMetadata", .element = L"updateAssetMetadata", .wrapper = L"updateAssetMetadataRequest",
    .envelope = DamEnvelope::WithPrologue, .tag = L"DWS_UAMD"};
inline constexpr DamOperation kAddAssetToCategory{
    .name = L"UpdateAssetCategory", .element = L"addAssetToCategory", .wrapper = L"addAssetToCategoryRequest",
    .envelope = DamEnvelope::WithPrologue, .tag = L"DWS_UAMD"};
inline constexpr DamOperation kMoveAssetToCategory{
    .name = L"MoveAssetIdToCateGory", .element = L"moveAssetToCategory", .wrapper = L"moveAssetToCategoryRequest",
    .tag = L"DWS_UAMD"};
inline constexpr DamOperation kUnshareAsset{
    .name = L"UnshareAsset", .element = L"unshareAsset", .tag = L"DWS_USA"};
inline constexpr DamOperation kFlagAsset{
    .name = L"FlagAsset", .element = L"flagAsset", .tag = L"DWS_FA"};
inline constexpr DamOperation kSetAssetVisibility{
    .name = L"SetAssetVisibility", .element = L"setAssetVisibility", .tag = L"DWS_SAV"};
inline constexpr DamOperation kSetAssetFavorite{
    .name = L"SetAssetFavorite", .element = L"setAssetFavorite", .tag = L"DWS_SAF"};
inline constexpr DamOperation kRateAsset{
    .name = L"RateAsset", .element = L"rateAsset", .tag = L"DWS_RA"};
// clang-format on
} // namespace DamOperations
