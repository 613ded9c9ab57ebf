// The category document and its cache. The cache file is only ever replaced whole, and only by a category document, so
// any thread and any process may read or refresh it at any time.
#include "content/VKADAMWebServices.h"

#include "content/DamCategories.h"
#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/System.h"
#include "nvxvka/schedule/VKAScheduleDataIter.h"
#include "platform/FileContents.h"

#include <algorithm>

namespace
{
constexpr int kLabelKeyLength = 8; // "label_en"

IXMLDOMNodePtr NodesOf(IXMLDOMDocument* document) { return Dom::SelectNode(document, L"//nodes"); }

// An answer that is something else, such as the sign-in page of a hotel's network, stays out of the cache.
IXMLDOMDocumentPtr CacheAnswer(const wchar_t* responseFile, const CString& cacheFile)
{
    const IXMLDOMDocumentPtr answer = Dom::ParseFile(responseFile);
    if (NodesOf(answer))
    {
        if (const std::optional<std::string> bytes = ReadFileContents(responseFile))
            ReplaceFileContents(cacheFile, *bytes);
    }
    return answer;
}

// The answer goes to the cache and, where there is one, to the document.
std::unique_ptr<CVKAWebRequest> CategoryRequest(const CString& url, const CString& cacheFile,
                                                IXMLDOMDocumentPtr* document)
{
    auto request = std::make_unique<CVKAWebRequest>(L"GetCategoryXML");
    request->SetURL(url);
    request->SetResponseFile(GetServerDumpFileName());
    request->SetResponseHandler([cacheFile, document](const wchar_t* responseFile, void*) {
        const IXMLDOMDocumentPtr answer = CacheAnswer(responseFile, cacheFile);
        if (document)
            *document = answer;
        return answer ? kVkaSuccess : kVkaFailure;
    });
    return request;
}

// The service says in the document's address which label is the user's.
CString LabelKeyOf(const CString& url) { return url.Mid(std::max(url.Find(L"label_"), 0), kLabelKeyLength); }

eVKA_FUNCTIONS_RETURN CopyCategoryDocument(IXMLDOMDocument* shown, IXMLDOMDocument* source, wchar_t* buffer,
                                           size_t* size)
{
    if (!CopyOrReportLength(Dom::Xml(shown), buffer, size))
        return kVkaBufferTooSmall;
    return Dom::SelectNode(source, L"//nodes/node") ? kVkaSuccess : kVkaElementMissing;
}

eVKA_FUNCTIONS_RETURN ParseCategoryXMLResponse(IXMLDOMDocument* categories, wchar_t* buffer, size_t* size)
{
    const NVXVKA::CVKAPerformanceLogger reading(L"DWS_PG");
    return CopyCategoryDocument(categories, categories, buffer, size);
}

eVKA_FUNCTIONS_RETURN ParseCategoryTreeResponse(const IXMLDOMDocumentPtr& categories, bool localized,
                                                const CString& labelKey, wchar_t* buffer, size_t* size,
                                                CDamAuthenticationInfo& session)
{
    const NVXVKA::CVKAPerformanceLogger reading(L"DWS_PGM");
    const IXMLDOMNodePtr root = Dom::Root(categories);
    if (buffer)
        RecordRootCategories(root, session);
    return CopyCategoryDocument(localized ? BuildLocalizedCategoryTree(root, labelKey) : categories, categories, buffer,
                                size);
}
} // namespace

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::GetCategoryXML(const CString& url, wchar_t* buffer, size_t* size,
                                                         const Session& session)
{
    const NVXVKA::CVKAPerformanceLogger call(L"DWS_GCXML");
    if (!PrepareCategoryCache(url, session))
        return kVkaFailure;

    IXMLDOMDocumentPtr categories;
    if (const eVKA_FUNCTIONS_RETURN loaded = LoadCategories(true, categories); loaded != kVkaSuccess)
        return loaded;

    return ParseCategoryXMLResponse(categories, buffer, size);
}

eVKA_FUNCTIONS_RETURN CVKADAMWebServices::GetCategoryTree(const CString& url, bool localized, wchar_t* buffer,
                                                          size_t* size, Session& session)
{
    const NVXVKA::CVKAPerformanceLogger call(L"DWS_GCT");
    if (!PrepareCategoryCache(url, session))
        return kVkaFailure;

    IXMLDOMDocumentPtr categories;
    if (const eVKA_FUNCTIONS_RETURN loaded = LoadCategories(IsCategoryCacheDue(), categories); loaded != kVkaSuccess)
        return loaded;

    return ParseCategoryTreeResponse(categories, localized, LabelKeyOf(url), buffer, size, session);
}

// False, with nothing created, when the ids do not make a plain path.
bool CVKADAMWebServices::PrepareCategoryCache(const CString& url, const Session& session)
{
    const CString license = session.GetLicenseId();
    const CString language = session.GetLanguageCode();
    const CString name = session.GetProfileId() + L"CategoryXML.xml";
    if (!IsPlainPathElement(license) || !IsPlainPathElement(GetSecondText()) || !IsPlainPathElement(name) ||
        !(language.IsEmpty() || IsPlainPathElement(language)))
        return false;

    const CString folder = GetBinFolderPath(license, GetSecondText(), language);
    const std::optional<WStringEx> file = JoinUntrustedPath(folder, name);
    if (!file)
        return false;

    // Without the folder the categories are merely fetched each time.
    CreateFolderTree(folder);
    m_strCategoryURL = url;
    m_strCategoryCacheFile = *file;
    return true;
}

bool CVKADAMWebServices::IsCategoryCacheDue() const
{
    ScheduleIds ids;
    PackFourCharFields(ids, "cat", "cat", "cat");
    WVKAScheduleDataIter schedule;
    return schedule.Open(MakeDailyRecord(), GetRegistryPath(), ids) &&
           schedule.IsDue(kDefaultStage, ScheduleMode::AtStart, true);
}

// From the cache, which a worker then refreshes if so asked; and from the service when the cache is of no use.
eVKA_FUNCTIONS_RETURN CVKADAMWebServices::LoadCategories(bool refresh, IXMLDOMDocumentPtr& categories)
{
    if (m_pAsyncRunner)
        m_pAsyncRunner->WaitForThread();

    categories = Dom::ParseFile(m_strCategoryCacheFile);
    if (!NodesOf(categories))
    {
        return CVKAWebRequestRunner(CategoryRequest(m_strCategoryURL, m_strCategoryCacheFile, &categories), {},
                                    GetRegistryPath())
            .Execute();
    }

    if (refresh)
        m_pAsyncRunner = StartWorker(CategoryRequest(m_strCategoryURL, m_strCategoryCacheFile, nullptr));
    return kVkaSuccess;
}

// Null when the categories are not to be had.
IXMLDOMNodePtr CVKADAMWebServices::GetCategoryNodes(const Session& session)
{
    IXMLDOMDocumentPtr categories;
    if (!PrepareCategoryCache(m_strCategoryURL, session) || LoadCategories(false, categories) != kVkaSuccess)
        return nullptr;
    return NodesOf(categories);
}
