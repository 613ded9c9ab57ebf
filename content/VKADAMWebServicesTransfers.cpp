// Moving files between the user's disk and the library.
#include "content/VKADAMWebServices.h"

#include "content/DamCategories.h"
#include "content/DamUpload.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/UrlComponentsBuffer.h"

#include <algorithm>

namespace
{
CString WithoutLastSegment(const CString& url) { return url.Left(std::max(url.ReverseFind(L'/'), 0)); }

std::unique_ptr<CVKAWebRequest> PostRequest(const wchar_t* name, const CString& url)
{
    auto request = std::make_unique<CVKAWebRequest>(name);
    request->SetURL(url);
    request->SetMethod(CVKAWebRequest::Method::Post);
    request->SetResponseFile(GetServerDumpFileName());
    return request;
}

eVKA_FUNCTIONS_RETURN ParseFileUploadResponse(const wchar_t* responseFile, void* /*context*/)
{
    const IXMLDOMDocumentPtr answer = Dom::ParseFile(responseFile);
    if (!answer)
        return kVkaResponseNotXml;
    const IXMLDOMNodePtr outcome = Dom::SelectNode(answer, L"//exogen");
    if (!outcome)
        return kVkaElementMissing;
    return Dom::Text(outcome) == L"done" ? kVkaSuccess : kVkaFailure;
}

// The file in the folder that is named like the last segment of the URL's path. The URL is a server's word, so there is
// no result for a name that is empty or would lead elsewhere.
std::optional<WStringEx> DownloadTarget(const CString& url, const CString& folder)
{
    const auto components = std::make_unique<UrlComponentsBuffer>();
    if (!components->Crack(url))
        return std::nullopt;

    const CString path = components->lpszUrlPath;
    const CString name = path.Mid(path.ReverseFind(L'/') + 1);
    return IsPlainPathElement(name) ? JoinUntrustedPath(folder, name) : std::nullopt;
}
} // namespace

// What the two requests of an upload share. It holds all that they need, a client for the mirror step included, so that
// a worker has nothing in common with the object that started it.
struct CVKADAMWebServices::UploadInfo
{
    eVKA_FUNCTIONS_RETURN OnProgress(int percent) const { return callback(percent, 0); }

    UploadCallback callback;
    int categoryId = 0;
    Session session;
    CVKADAMWebServices services;
};

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::UploadFileAsset(const CString& path, int categoryId, bool async,
                                                          const Session& session, UploadCallback callback)
{
    const NVXVKA::CVKAPerformanceLogger call(L"DWS_UFA");
    std::unique_ptr<CVKAWebRequest> chain = UploadAsset(path, categoryId, session, std::move(callback));
    return chain ? RunTransfer(std::move(chain), async) : kVkaFailure;
}

std::unique_ptr<CVKAWebRequest> CVKADAMWebServices::UploadAsset(const CString& path, int categoryId,
                                                                const Session& session, UploadCallback callback) const
{
    const CString uploadName = CreateUploadName(path);
    std::unique_ptr<HttpRequestPostData> body = BuildMultipartUploadBody(uploadName, path, session);
    if (!body)
        return nullptr;

    const auto info = std::make_shared<UploadInfo>();
    info->callback = std::move(callback);
    info->categoryId = categoryId;
    info->session = session;
    info->services.SetRegistryPath(GetRegistryPath());
    info->services.SetSecondText(GetSecondText());
    info->services.m_strCategoryURL = m_strCategoryURL;

    const CString servicesURL = WithoutLastSegment(session.GetURL(kDefaultUrlTag));
    auto upload = PostRequest(L"UploadFile", WithoutLastSegment(servicesURL) + L"/servlet/FileUploader");
    upload->SetHeaders(CString(L"Content-Type: multipart/form-data; boundary=") + kUploadBoundary);
    upload->SetPostData(std::move(body));
    upload->SetProgressHandler([info](int percent) { return info->OnProgress(percent); });
    upload->SetResponseHandler(ParseFileUploadResponse);

    // The percentages are the file's, so of the import the caller hears only a failure.
    auto importAsset = PostRequest(L"UploadAsset", servicesURL + L"/FlexService");
    importAsset->SetBody(BuildImportAssetEnvelope(uploadName, path, categoryId, session));
    importAsset->SetProgressHandler(
        [info](int percent) { return percent < 0 ? info->OnProgress(percent) : kVkaSuccess; });
    importAsset->SetResponseHandler(ParseImportAssetResponse, info);

    upload->SetNext(std::move(importAsset));
    return upload;
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::ParseImportAssetResponse(const wchar_t* responseFile, void* context)
{
    const IXMLDOMDocumentPtr answer = Dom::ParseFile(responseFile);
    if (!answer)
        return kVkaResponseNotXml;
    const IXMLDOMNodePtr outcome = Dom::SelectNode(answer, L"//importAssetReturn");
    const CString assetId = Dom::Text(outcome);
    if (!outcome || assetId == L"0")
        return kVkaFailure;

    if (!assetId.IsEmpty())
    {
        UploadInfo& info = *static_cast<UploadInfo*>(context);
        info.callback(kTransferComplete, _wtol(assetId));

        // The asset exists, whatever becomes of this.
        Guarded([&] { info.services.AddAssetToMirrorCategory(_wtoi(assetId), info.categoryId, info.session); });
    }
    return kVkaSuccess;
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::AddAssetToMirrorCategory(int assetId, int categoryId, const Session& session)
{
    const CString mirrorId = GetMirrorCategoryId(categoryId, session);
    return mirrorId.IsEmpty() ? kVkaFailure : UpdateAssetCategory(assetId, _wtoi(mirrorId), session);
}

CString CVKADAMWebServices::GetMirrorCategoryId(int categoryId, const Session& session)
{
    const IXMLDOMNodePtr nodes = GetCategoryNodes(session);
    const CString path = CategoryIdToPath(nodes, std::to_wstring(categoryId));
    return path.IsEmpty() ? CString() : CategoryPathToId(nodes, GetMirrorCategoryPath(path));
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::DownloadFile(const CString& url, const CString& folder, bool async,
                                                       const Session& session, const ProgressHandler& callback)
{
    const NVXVKA::CVKAPerformanceLogger call(L"DWS_DF");

    // The service looks for this very text, also behind a query that has its own question mark.
    const CString fullURL = url + kSessionKeyParameter + session.GetSessionKey();
    const std::optional<WStringEx> target = DownloadTarget(fullURL, folder);
    if (!target)
        return kVkaFailure;

    auto request = std::make_unique<CVKAWebRequest>(L"DownloadFile");
    request->SetURL(fullURL);
    request->SetBypassCache(true); // it would keep the session key on disk
    request->SetDeleteResponseFile(false);
    request->SetResponseFile(*target);

    // The caller hears of completion only when the file is in its place, and then also if no length was announced.
    request->SetProgressHandler(
        [callback](int percent) { return percent < kTransferComplete ? callback(percent) : kVkaSuccess; });
    request->SetResponseHandler([callback](const wchar_t*, void*) {
        callback(kTransferComplete);
        return kVkaSuccess;
    });
    return RunTransfer(std::move(request), async);
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::RunTransfer(std::unique_ptr<CVKAWebRequest> chain, bool async)
{
    if (async)
        return StartWorker(std::move(chain)) ? kVkaSuccess : kVkaFailure;
    return CVKAWebRequestRunner(std::move(chain), {}, GetRegistryPath()).Execute();
}
