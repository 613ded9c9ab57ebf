#include "downloads/jobs/ZirParamHandler.h"

#include "downloads/jobs/ZirDownloads.h"
#include "downloads/jobs/ZirJobInfo.h"
#include "downloads/jobs/ZirLauncher.h"
#include "downloads/jobs/ZirParamsText.h"
#include "interfaces/IWorkflowProvider.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/XmlHelper.h"

#include <algorithm>

namespace
{
constexpr wchar_t kRootPath[] = L"/zir_params";

// A folder on a drive or a share, and one that cannot end the quotes it stands in on the command line.
bool IsUsableFolder(std::wstring_view folder)
{
    const auto separatorAt = [folder](size_t index) { return folder[index] == L'\\' || folder[index] == L'/'; };
    if (folder.size() < 3 || std::ranges::any_of(folder, [](wchar_t c) { return c == L'"' || c < L' '; }))
        return false;

    const bool letter = (folder[0] >= L'A' && folder[0] <= L'Z') || (folder[0] >= L'a' && folder[0] <= L'z');
    const bool onDrive = letter && folder[1] == L':' && separatorAt(2);
    const bool onShare = separatorAt(0) && separatorAt(1) && !separatorAt(2);
    return onDrive || onShare;
}
} // namespace

bool CZirParamHandler::Init(const wchar_t* baseKey, IWorkflowProvider* provider, const wchar_t* text, int length,
                            const wchar_t* sourcePath, bool silentRequest)
{
    if (m_initialized)
        return true;

    const NVXVKA::CVKAPerformanceLogger timing(L"ZIRPrmHndlr::init");
    SetSilentRequest(silentRequest);
    SetSourcePath(sourcePath);
    SetWorkflowProvider(provider);
    SetBaseRegKey(baseKey);
    SetParamsText(text, length);
    m_paramsFile.Empty();

    LogRequest();
    NormalizeParamsXml();
    LogRequest();
    if (!ReadDocument())
        return false;

    SaveRunSilent();
    m_initialized = PrepareParamsFile();
    return m_initialized;
}

void CZirParamHandler::SetParamsText(const wchar_t* text, int length)
{
    text = OrEmpty(text);
    m_paramsText = std::wstring_view(text, wcsnlen(text, std::max(length, 0)));
}

void CZirParamHandler::LogRequest() const
{
    Log(LogLevel::Normal, L"In ProcessZIRElement( %s, %d, %s, %d )", m_paramsText, m_paramsText.GetLength(),
        m_sourcePath, m_silentRequest);
}

void CZirParamHandler::NormalizeParamsXml()
{
    // An "&amp;" is escaped again like any other ampersand: the download manager relies on getting the page's spelling.
    m_paramsText.Replace(L"&", L"&amp;");
    m_paramsText = L"<?xml version=\"1.0\" encoding=\"utf-8\"?>" + RepairZirMarkup(m_paramsText);
}

bool CZirParamHandler::ReadDocument()
{
    m_document = Dom::Parse(m_paramsText);
    if (!m_document)
        return false;

    const IXMLDOMNodePtr root = Dom::SelectNode(m_document, kRootPath);
    m_jobId = Dom::Attribute(root, L"id");
    m_jobId = GetJobName();
    m_downloadFolder = Dom::Attribute(root, L"download_dir");
    m_baseKey = Dom::FindAttribute(root, L"base_regkey").value_or(m_baseKey);
    return IsPlainPathElement(m_jobId) && (m_downloadFolder.IsEmpty() || IsUsableFolder(m_downloadFolder));
}

// Without an id, a job is named for the folder of the file that it came from. A drive's root has no such name.
CString CZirParamHandler::GetJobName() const
{
    if (!m_jobId.IsEmpty())
        return m_jobId;

    const WStringEx folder = FolderOf(m_sourcePath);
    const CString name = FileNameOf(folder.Left(folder.GetLength() - 1));
    return IsPlainPathElement(name) ? name : CString(kDefaultZirJobName);
}

// A choice once stored, perhaps by the user in the download manager, wins over later documents of the same job.
void CZirParamHandler::SaveRunSilent() const
{
    const CZirJobInfo job(m_jobId, m_baseKey);
    if (job.HasRunSilentChoice())
        return;

    const IXMLDOMNodePtr runCommands = Dom::SelectNode(m_document, kZirRunCommandsPath);
    job.SetRunSilent(m_silentRequest && Dom::Attribute(runCommands, L"silent") == L"1");
}

bool CZirParamHandler::PrepareParamsFile()
{
    // The jobs' own folder is shared with the download manager; one that the job names serves its user alone.
    const bool named = !m_downloadFolder.IsEmpty();
    if (!named)
    {
        const std::optional<WStringEx> folder = JoinUntrustedPath(GetZirDownloadsFolder(), m_jobId);
        if (!folder)
            return false;
        m_downloadFolder = *folder;
    }
    // The tree is asked even for a folder that exists, as it refuses a path that names no volume before the system is
    // asked anything by that name.
    if (!(named ? CreatePrivateFolderTree(m_downloadFolder) : CreateFolderTree(m_downloadFolder)))
        return false;

    const CString file = JoinPath(m_downloadFolder, kZirParamsFileName);
    if (!DeleteFileW(file) && GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;

    m_paramsFile = file;
    return true;
}

bool CZirParamHandler::GenerateTargetXML()
{
    if (!m_initialized)
        return false;

    const bool saved = Guarded(false, [this] {
        CompleteDocument();
        return XmlHelper::SaveXmlFile(m_document, m_paramsFile).Succeeded();
    });
    if (saved)
        Log(LogLevel::Normal, L"GenerateTargetXML save successful");
    return saved;
}

void CZirParamHandler::CompleteDocument() const
{
    if (const IXMLDOMNodePtr root = Dom::SelectNode(m_document, kRootPath))
    {
        Dom::SetAttribute(root, L"base_regkey", m_baseKey);
        Dom::SetAttribute(root, L"id", m_jobId);
        Dom::SetAttribute(root, L"download_dir", m_downloadFolder);
    }
    if (const IXMLDOMNodePtr downloads = Dom::SelectNode(m_document, kZirDownloadsPath))
    {
        Dom::SetAttribute(downloads, L"silent", m_silentRequest ? L"1" : L"0");
        for (const ZirUiPage& page : kZirUiPages)
            SetUiAssetPath(downloads, page.attribute, page.asset);
    }
    if (const IXMLDOMNodePtr runCommands = Dom::SelectNode(m_document, kZirRunCommandsPath))
    {
        const CString asset = Dom::Attribute(runCommands, L"install_ui_assetname");
        SetUiAssetPath(runCommands, L"install_ui_path", asset.IsEmpty() ? L"installdlg" : asset.GetString());
    }
}

void CZirParamHandler::SetUiAssetPath(IXMLDOMNode* element, const wchar_t* attribute, const wchar_t* asset) const
{
    if (m_provider)
        Dom::SetAttribute(element, attribute, m_provider->LocateAssetNoBase(asset));
}

WStringEx CZirParamHandler::BuildLaunchCommandLine() const
{
    return FileExists(m_paramsFile) ? BuildZirParameters(m_paramsFile, ZirTrigger::Explicit, m_provider) : CString();
}

bool CZirParamHandler::IsDownloadSignInRequired() const
{
    if (!m_initialized)
        return false;
    const IXMLDOMNodePtr downloads = Dom::SelectNode(m_document, kZirDownloadsPath);
    return EqualsNoCase(Dom::Attribute(downloads, L"download_sign_in_required"), L"true");
}

void CZirParamHandler::Reset()
{
    m_initialized = false;
    m_jobId.Empty();
    m_downloadFolder.Empty();
}
