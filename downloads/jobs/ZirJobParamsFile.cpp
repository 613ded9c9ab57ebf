// Reading and rewriting a job's file.
#include "downloads/jobs/ZirJobParams.h"
#include "downloads/jobs/ZirLog.h"
#include "downloads/jobs/ZirParamsText.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/XmlHelper.h"

#include <cstdlib>
#include <initializer_list>

namespace
{
// Answers whether the attribute is there. The value is left alone when it is not.
bool ReadAttribute(IXMLDOMNode* element, std::wstring_view name, CString& value)
{
    const std::optional<CString> found = Dom::FindAttribute(element, name);
    if (found)
        value = *found;
    return found.has_value();
}

std::optional<CZirDownloadItem> ReadDownloadItem(IXMLDOMNode* element)
{
    const std::optional<CString> url = Dom::FindAttribute(element, L"url");
    const CString size = Dom::Attribute(element, L"size");
    if (!url || size.IsEmpty())
        return std::nullopt;
    return CZirDownloadItem{.url = *url, .saveAs = Dom::Attribute(element, L"saveas"), .size = _wtoi64(size)};
}

void RewriteOnlyElement(const wchar_t* path, const wchar_t* selection, std::initializer_list<const wchar_t*> attributes,
                        const wchar_t* value)
{
    const IXMLDOMDocument2Ptr document = Dom::CreateDocument();
    if (!document || !Dom::LoadFile(document, OrEmpty(path)))
        return;

    const std::vector<IXMLDOMNodePtr> elements = Dom::SelectNodes(document, selection);
    if (elements.size() != 1)
        return;

    for (const wchar_t* attribute : attributes)
        Dom::SetAttribute(elements.front(), attribute, value);
    Guarded([&] { XmlHelper::SaveXmlFile(document, path); });
}
} // namespace

bool CZirJobParams::Load(const wchar_t* path, const wchar_t* uiBaseFolder, const wchar_t* downloadFolder)
{
    const IXMLDOMDocument2Ptr document = Dom::CreateDocument();
    if (!document || !Dom::LoadFile(document, OrEmpty(path)))
        return false;
    if (!ReadIdentity(Dom::SelectNode(document, L"//zir_params"), downloadFolder) ||
        !ReadDownloads(document, OrEmpty(uiBaseFolder)))
        return false;

    m_hasRunCommands = ReadRunCommands(document, OrEmpty(uiBaseFolder));
    LoadSubJobs();
    return true;
}

bool CZirJobParams::ReadIdentity(IXMLDOMNode* root, const wchar_t* downloadFolder)
{
    CString baseKey;
    CString id;
    bool complete = ReadAttribute(root, L"base_regkey", baseKey);
    complete &= ReadAttribute(root, L"id", id);
    complete &= ReadAttribute(root, L"title", m_title);
    complete &= ReadAttribute(root, L"download_url", m_downloadUrl);
    m_jobInfo = CZirJobInfo(id, baseKey);

    m_downloadDir = downloadFolder;
    if (m_downloadDir.IsEmpty())
        complete &= ReadAttribute(root, L"download_dir", m_downloadDir);
    return complete;
}

bool CZirJobParams::ReadDownloads(IXMLDOMNode* document, const wchar_t* uiBaseFolder)
{
    const IXMLDOMNodePtr downloads = Dom::SelectNode(document, kZirDownloadsPath);
    if (!downloads)
        return false;

    m_downloads.silent = Dom::FindAttribute(downloads, L"silent").value_or(L"0") != L"0";
    m_downloads.resumptionTrigger = Dom::Attribute(downloads, L"resumption_trigger");
    for (const ZirUiPage& page : kZirUiPages)
    {
        if (const CString path = Dom::Attribute(downloads, page.attribute); !path.IsEmpty())
            m_downloads.*page.path = JoinPath(uiBaseFolder, path);
    }

    for (const IXMLDOMNodePtr& element : Dom::SelectNodes(document, L"//zir_params/downloads/download"))
    {
        const std::optional<CZirDownloadItem> item = ReadDownloadItem(element);
        if (!item || !item->StaysInside(m_downloadDir))
            return false;
        m_downloads.items.push_back(*item);
    }
    return true;
}

bool CZirJobParams::ReadRunCommands(IXMLDOMNode* document, const wchar_t* uiBaseFolder)
{
    const IXMLDOMNodePtr install = Dom::SelectNode(document, kZirRunCommandsPath);
    if (!install)
        return false;

    m_runCommands.initialTrigger = Dom::FindAttribute(install, L"initial_trigger").value_or(kZirAppExitKeyword);
    m_runCommands.resumptionTrigger = Dom::FindAttribute(install, L"resumption_trigger").value_or(kZirLogonKeyword);

    // A user who is shown the download is shown the install too. A download that says nothing decides nothing.
    const bool downloadShown = Dom::Attribute(Dom::SelectNode(document, kZirDownloadsPath), L"silent") == L"0";
    m_runCommands.silent = !downloadShown && Dom::Attribute(install, L"silent") == L"1";

    const std::optional<CString> uiPath = Dom::FindAttribute(install, L"install_ui_path");
    if (uiPath)
        m_runCommands.installUiPath = JoinPath(uiBaseFolder, *uiPath);
    if (!ReadAttribute(install, L"run_option", m_runCommands.runOption) || !uiPath)
        return false;

    const std::vector<IXMLDOMNodePtr> elements = Dom::SelectNodes(document, L"//zir_params/runcommands/runcommand");
    for (const IXMLDOMNodePtr& element : elements)
    {
        CZirRunCommand command;
        if (!ReadAttribute(element, L"name", command.name) || !ReadAttribute(element, L"param", command.param))
            return false;
        m_runCommands.commands.push_back(std::move(command));
    }
    return !elements.empty();
}

void CZirJobParams::ResumeInstallAtLogon(const wchar_t* path)
{
    ZirLogWrite(L"Making current install job resume at logon");
    RewriteOnlyElement(path, kZirRunCommandsPath, {L"initial_trigger", L"resumption_trigger"}, kZirLogonKeyword);
}

void CZirJobParams::MakeDownloadNonSilent(const wchar_t* path)
{
    ZirLogWrite(L"Making current download job non-silent for next launch");
    RewriteOnlyElement(path, kZirDownloadsPath, {L"silent"}, L"0");
}
