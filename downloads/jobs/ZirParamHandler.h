#pragma once

#include "nvxvka/base/WStringEx.h"
#include "platform/Dom.h"

class IWorkflowProvider;

// Turns the parameters text of a page or message into a job's "zir_params.xml" and the download manager's command
// line: Init, then GenerateTargetXML, then BuildLaunchCommandLine. It belongs to one thread, which has COM initialised.
class CZirParamHandler
{
public:
    // Reads the job from at most length characters of the text, makes its folder, removes an older parameters file
    // and records the run-silent choice. The source path is that of the file the text came from, and the provider may
    // be null. A text that is not XML after the repair, or whose id or folder is not fit for a path, is refused before
    // anything is touched. Once it has succeeded, further calls do nothing until Reset.
    bool Init(const wchar_t* baseKey, IWorkflowProvider* provider, const wchar_t* text, int length,
              const wchar_t* sourcePath, bool silentRequest);

    // Completes the document and saves it in the job's folder.
    bool GenerateTargetXML();

    // Empty when there is no parameters file to launch.
    WStringEx BuildLaunchCommandLine() const;

    bool IsDownloadSignInRequired() const;

    // Makes the next Init prepare a new job.
    void Reset();

    // After Init, the repaired text.
    const CString& GetParamsText() const { return m_paramsText; }

private:
    void SetBaseRegKey(const wchar_t* key) { m_baseKey = key; }
    void SetWorkflowProvider(IWorkflowProvider* provider) { m_provider = provider; }
    void SetParamsText(const wchar_t* text, int length);
    void SetSourcePath(const wchar_t* path) { m_sourcePath = path; }
    void SetSilentRequest(bool silent) { m_silentRequest = silent; }

    void LogRequest() const;
    void NormalizeParamsXml();
    bool ReadDocument();
    CString GetJobName() const;
    void SaveRunSilent() const;
    bool PrepareParamsFile();

    void CompleteDocument() const;
    void SetUiAssetPath(IXMLDOMNode* element, const wchar_t* attribute, const wchar_t* asset) const;

    IWorkflowProvider* m_provider = nullptr;
    CString m_baseKey;
    CString m_paramsText;
    CString m_sourcePath;
    bool m_silentRequest = false;

    IXMLDOMDocument2Ptr m_document;
    CString m_jobId;
    CString m_downloadFolder;
    CString m_paramsFile;
    bool m_initialized = false;
};
