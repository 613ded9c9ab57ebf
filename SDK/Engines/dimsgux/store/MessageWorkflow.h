#pragma once

#include "dimsgux/store/StaticAssetLocator.h"
#include "interfaces/IWorkflowProvider.h"

#include <mutex>

namespace NVXVKA
{
class WMessageWorkflow final : public IWorkflowProvider
{
public:
    // A provider without a folder, for the caller to release; null when memory has run out.
    static IWorkflowProvider* Create();

    void Release() override { delete this; }
    WStringEx GetBasePath() override;
    void SetBasePath(const wchar_t* folder) override;
    bool BuildWorkflowInfo(IWorkflow* workflow, bool online) override;
    WStringEx LocateAsset(const wchar_t* name) override;
    WStringEx LocateAssetNoBase(const wchar_t* name) override;

private:
    WMessageWorkflow() = default;
    ~WMessageWorkflow() override = default;

    // These need the mutex. Without a usable file the document is null.
    IXMLDOMDocument2Ptr LoadWorkflowDefs();
    IXMLDOMDocument2Ptr LoadWorkflowStepPages();
    const CStaticAssetLocator& Assets();

    // Guards the folder, what was read from it and the assets. The assets are those of the folder, read at the first
    // lookup after it was given.
    std::mutex m_mutex;
    WStringEx m_basePath;
    CStaticAssetLocator m_assets;

    // The files are kept as text and parsed for each use, so no two threads ever share a document.
    CString m_definitionsXml;
    CString m_stepPagesXml;
};
} // namespace NVXVKA
