#pragma once

#include "nvxvka/base/WStringEx.h"
#include "platform/Dom.h"

#include <map>
#include <string>

namespace NVXVKA
{
// The files that come with the workflows, by the names that "WorkflowMessages.xml" gives them in any letter case.
class CStaticAssetLocator
{
public:
    // Adds the named downloads; a later one replaces an earlier one of its name. Only a file can fail to load.
    bool LoadDownloads(IXMLDOMDocument* document);
    bool LoadFromFile(const wchar_t* path);

    bool HasAssets() const { return !m_assets.empty(); }

    // Empty for an unknown asset, and for one whose path would leave its folder. With an empty folder AppendAssetPath
    // answers the local path.
    WStringEx GetAssetLocalPath(const wchar_t* name) const;
    WStringEx AppendAssetPath(const wchar_t* folder, const wchar_t* name) const;

    // Whether the folder holds the four assets that no workflow can do without.
    bool AreStaticAssetsInstalled(const wchar_t* folder) const;

    // XmlSchemaValidator::ValidateAsset of the workflow definitions; false when their file is missing.
    bool ValidateWorkflowDefinition(const wchar_t* folder, const wchar_t* registryKey) const;

private:
    bool IsInstalled(const wchar_t* folder, const wchar_t* name) const;

    std::map<std::wstring, WStringEx> m_assets; // by lower-cased name
};
} // namespace NVXVKA
