#include "dimsgux/store/MessageWorkflow.h"

#include "dimsgux/store/MessageStorageInfo.h"
#include "dimsgux/store/MsgXml.h"
#include "dimsgux/store/WorkflowStep.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/XmlHelper.h"
#include "platform/Owned.h"

#include <shlwapi.h>

#include <algorithm>
#include <iterator>
#include <new>

// Names are compared as values and never take part in a selection. The log shows the selection that they amount to.
namespace
{
constexpr wchar_t kDefinitionsFile[] = L"workflowdef.xml";
constexpr wchar_t kDefinitions[] = L"//workflowdefs/workflowdef";
constexpr wchar_t kStepPages[] = L"//wm:workflowmessages/wm:workflowmessage";

// Not XmlHelper::LoadXmlFile: it misses a file that another program of the suite is reading, or a retrieval copying.
IXMLDOMDocument2Ptr ReadSharedFile(const CString& path)
{
    const IXMLDOMDocument2Ptr document = Dom::ParseFile(path);
    if (!document)
        Log(LogLevel::Normal,
            PathFileExistsW(path) ? L"Error, invalid XML file: %s" : L"Error, XML file could not be found: %s", path);
    return document;
}

// A document of the caller's own: from the text that was kept, or else from the file, whose text is then kept.
IXMLDOMDocument2Ptr LoadOnce(CString& keptXml, const CString& folder, const wchar_t* name)
{
    if (folder.IsEmpty())
        return nullptr;

    const IXMLDOMDocument2Ptr document =
        keptXml.IsEmpty() ? ReadSharedFile(JoinPath(folder, name)) : Dom::Parse(keptXml);
    if (!document)
        return nullptr;

    if (keptXml.IsEmpty())
        keptXml = Dom::Xml(Dom::Root(document));
    XmlHelper::SetSelectionNamespaces(document);
    return document;
}

std::vector<IXMLDOMNodePtr> FindSteps(IXMLDOMDocument* definitions, const CString& workflowName, const CString& path)
{
    std::vector<IXMLDOMNodePtr> steps;
    for (const IXMLDOMNodePtr& workflow :
         XmlHelper::FindAllByAttribute(definitions, kDefinitions, L"name", workflowName))
        std::ranges::copy(Dom::SelectNodes(workflow, path), std::back_inserter(steps));
    return steps;
}

std::vector<IXMLDOMNodePtr> ChooseSteps(IXMLDOMDocument* definitions, const CString& workflowName, bool online)
{
    const CString workflow = kDefinitions + MsgXml::BuildAttributePredicate(L"name", workflowName);
    const CString forMode = FormatText(L"workflowsteps[@type='%s']/workflowstep", online ? L"online" : L"offline");
    Log(LogLevel::Verbose, L"WMessageWorkflow::BuildWorkflowInfo - online: %s/%s", workflow, forMode);
    std::vector<IXMLDOMNodePtr> steps = FindSteps(definitions, workflowName, forMode);
    if (!steps.empty())
        return steps;

    const CString forAnyMode = L"workflowsteps[not(@type)]/workflowstep";
    Log(LogLevel::Verbose, L"no steps found, trying BuildWorkflowInfo: %s/%s", workflow, forAnyMode);
    return FindSteps(definitions, workflowName, forAnyMode);
}

void BuildWorkflowStepInfo(IXMLDOMDocument* stepPages, IWorkflowStep& step)
{
    const WStringEx name = step.GetName();
    const std::vector<IXMLDOMNodePtr> pages = XmlHelper::FindAllByAttribute(stepPages, kStepPages, L"wm:name", name);
    Log(LogLevel::Verbose, L"WMessageWorkflow::BuildWorkflowStepInfo - found (%d) nodes for: %s%s",
        static_cast<int>(pages.size()), kStepPages, MsgXml::BuildAttributePredicate(L"wm:name", name));
    for (const IXMLDOMNodePtr& page : pages)
        step.AddPage(page);
}

// Null for a step whose pages come from messages while there is no list of them.
Owned<IWorkflowStep> MakeStep(IXMLDOMNode* definition, IXMLDOMDocument* stepPages)
{
    const CString url = Dom::Attribute(definition, L"url");
    Owned<IWorkflowStep> step(new NVXVKA::CWorkflowStep);
    step->SetName(Dom::Attribute(definition, L"name"));
    step->SetUrl(url);
    step->SetParams(XmlHelper::GetNodeText(definition, L"params"));
    step->SetCount(Dom::Attribute(definition, L"count"));
    if (!Trimmed(url).empty())
        return step;
    if (!stepPages)
        return nullptr;
    BuildWorkflowStepInfo(stepPages, *step);
    return step;
}
} // namespace

namespace NVXVKA
{
IWorkflowProvider* WMessageWorkflow::Create() { return new (std::nothrow) WMessageWorkflow; }

WStringEx WMessageWorkflow::GetBasePath()
{
    const std::scoped_lock lock(m_mutex);
    return m_basePath;
}

void WMessageWorkflow::SetBasePath(const wchar_t* folder)
{
    const std::scoped_lock lock(m_mutex);
    m_basePath = folder;
    m_definitionsXml.Empty();
    m_stepPagesXml.Empty();
    // A retrieval that switched the cache may have added assets or moved them, so they are found anew.
    m_assets = {};
    Log(LogLevel::Verbose, L"WMessageWorkflow::SetBasePath: %s", m_basePath);
}

IXMLDOMDocument2Ptr WMessageWorkflow::LoadWorkflowDefs()
{
    // The two files belong together, so the definitions are not kept while the pages are missing.
    if (m_stepPagesXml.IsEmpty())
        m_definitionsXml.Empty();
    return LoadOnce(m_definitionsXml, m_basePath, kDefinitionsFile);
}

IXMLDOMDocument2Ptr WMessageWorkflow::LoadWorkflowStepPages()
{
    const wchar_t* const file = CMessageStorageInfo::kWorkflowFile;
    if (m_stepPagesXml.IsEmpty())
        Log(LogLevel::Verbose, L"WMessageWorkflow::LoadWorkflowStepPages: %s", JoinPath(m_basePath, file));
    return LoadOnce(m_stepPagesXml, m_basePath, file);
}

bool WMessageWorkflow::BuildWorkflowInfo(IWorkflow* workflow, bool online)
{
    if (!workflow)
        return false;

    std::unique_lock lock(m_mutex);
    const IXMLDOMDocument2Ptr definitions = LoadWorkflowDefs();
    const IXMLDOMDocument2Ptr stepPages = LoadWorkflowStepPages();
    lock.unlock();

    // The answer goes by the last step: whether it could be kept.
    bool lastKept = true;
    for (const IXMLDOMNodePtr& definition : ChooseSteps(definitions, workflow->GetName(), online))
    {
        Owned<IWorkflowStep> step = MakeStep(definition, stepPages);
        lastKept = step != nullptr;
        if (step)
            workflow->AddStep(step.release());
    }
    return lastKept && workflow->GetStepCount() > 0;
}

const CStaticAssetLocator& WMessageWorkflow::Assets()
{
    if (!m_assets.HasAssets())
        m_assets.LoadDownloads(LoadWorkflowStepPages());
    return m_assets;
}

WStringEx WMessageWorkflow::LocateAsset(const wchar_t* name)
{
    const std::scoped_lock lock(m_mutex);
    return m_basePath.IsEmpty() ? WStringEx() : Assets().AppendAssetPath(m_basePath, name);
}

WStringEx WMessageWorkflow::LocateAssetNoBase(const wchar_t* name)
{
    const std::scoped_lock lock(m_mutex);
    return Assets().GetAssetLocalPath(name);
}
} // namespace NVXVKA
