#pragma once

#include "downloads/jobs/ZirParamHandler.h"

struct IVKA_UIService;
struct ZirJobSource;

namespace NVXVKA
{
// Turns an update message into a job of the download manager. One object serves any number of messages, with a Reset
// before each. File names are those of a message's detail file, relative to the message folder.
class CMsgAutoUpdate
{
public:
    void SetCore(IVKA_UIService* core) { m_core = core; }

    // The base key under which a job is looked up among the canceled ones.
    void SetZIRRegistryKey(const wchar_t* key) { m_zirKey = key; }
    void SetMessageFolder(const wchar_t* folder) { m_messageFolder = folder; }

    // Forgets the message, and keeps what was set above.
    void Reset();

    // Cuts the job's parameters out of the detail file. The first text loaded stays until Reset.
    bool LoadParams(const wchar_t* fileName);

    // Prepares the job and answers whether it may be queued: the message has an id, the user has not canceled it, and
    // its detail file holds parameters.
    bool ProcessMessage(IXMLDOMNode* message, const wchar_t* fileName, bool silent);

    // Has the core start the download manager, without those checks and without waiting. Failure is not reported.
    void QueueJob(const wchar_t* fileName, bool silent);

    bool IsJobCanceled(IXMLDOMNode* message) const;

private:
    ZirJobSource Source(bool silent) const;

    IVKA_UIService* m_core = nullptr;
    CString m_zirKey;
    CString m_messageFolder;

    CString m_messageFile;
    CString m_paramsText;
    CZirParamHandler m_handler;
};
} // namespace NVXVKA
