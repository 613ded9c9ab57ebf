#include "dimsgux/store/StaticAssetLocator.h"

#include "dimsgux/store/XmlSchemaValidator.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/XmlHelper.h"

#include <algorithm>

namespace
{
constexpr wchar_t kDefinitionsAsset[] = L"workflowdef";
constexpr const wchar_t* kRequiredAssets[] = {L"container", L"tqr_css", L"tqr_js", kDefinitionsAsset};

bool StaysInItsFolder(const CString& localPath) { return JoinUntrustedPath(L".", localPath).has_value(); }
} // namespace

namespace NVXVKA
{
bool CStaticAssetLocator::LoadDownloads(IXMLDOMDocument* document)
{
    for (const IXMLDOMNodePtr& download : Dom::SelectNodes(document, L"//wm:workflowmessages/downloads/download"))
    {
        const CString name = Dom::Attribute(download, L"name");
        WStringEx localPath = Dom::Attribute(download, L"localpath");
        localPath.Replace(L'/', L'\\');
        if (!name.IsEmpty() && StaysInItsFolder(localPath))
            m_assets[ToLower(name)] = localPath;
    }
    return true;
}

bool CStaticAssetLocator::LoadFromFile(const wchar_t* path)
{
    IXMLDOMDocument2Ptr document;
    return XmlHelper::CreateAndLoadXmlFile(document, path).Succeeded() && LoadDownloads(document);
}

WStringEx CStaticAssetLocator::GetAssetLocalPath(const wchar_t* name) const
{
    const auto asset = m_assets.find(ToLower(OrEmpty(name)));
    return asset != m_assets.end() ? asset->second : WStringEx();
}

WStringEx CStaticAssetLocator::AppendAssetPath(const wchar_t* folder, const wchar_t* name) const
{
    const WStringEx localPath = GetAssetLocalPath(name);
    return IsNullOrEmpty(folder) ? localPath : JoinUntrustedPath(folder, localPath).value_or(WStringEx());
}

bool CStaticAssetLocator::IsInstalled(const wchar_t* folder, const wchar_t* name) const
{
    return !IsNullOrEmpty(folder) && FileExists(AppendAssetPath(folder, name));
}

bool CStaticAssetLocator::AreStaticAssetsInstalled(const wchar_t* folder) const
{
    return std::ranges::all_of(kRequiredAssets, [&](const wchar_t* name) { return IsInstalled(folder, name); });
}

bool CStaticAssetLocator::ValidateWorkflowDefinition(const wchar_t* folder, const wchar_t* registryKey) const
{
    return IsInstalled(folder, kDefinitionsAsset) &&
           XmlSchemaValidator::ValidateAsset(AppendAssetPath(folder, kDefinitionsAsset), registryKey);
}
} // namespace NVXVKA
