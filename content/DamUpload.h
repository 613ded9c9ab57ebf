// What an upload sends. It goes through another interface of the service than all else: a servlet takes the file under
// a new name, and "importAsset" then makes an asset of it.
#pragma once

#include "content/DamAuthenticationInfo.h"
#include "nvxvka/net/HttpRequestPostData.h"

// The service relies on this very boundary.
inline constexpr wchar_t kUploadBoundary[] = L"0dq4UmaoBY/vYzTEf1hrbPGg9fc=";

// A name that no other upload has, with the file's extension.
CString CreateUploadName(const CString& path);

// Null when the file cannot be opened. It is read only as it is sent.
std::unique_ptr<HttpRequestPostData> BuildMultipartUploadBody(const CString& uploadName, const CString& path,
                                                              const CDamAuthenticationInfo& session);

CString BuildImportAssetEnvelope(const CString& uploadName, const CString& path, int categoryId,
                                 const CDamAuthenticationInfo& session);
