#include "downloads/jobs/MsgAutoUpdate.h"

#include "downloads/jobs/ZirJobInfo.h"
#include "downloads/jobs/ZirParamsText.h"
#include "interfaces/IVKA_UIService.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/TextHelpers.h"

namespace NVXVKA
{
void CMsgAutoUpdate::Reset()
{
    m_handler.Reset();
    m_paramsText.Empty();
    m_messageFile.Empty();
}

bool CMsgAutoUpdate::LoadParams(const wchar_t* fileName)
{
    if (!m_paramsText.IsEmpty())
        return true;

    // The name is the server's.
    if (m_messageFile.IsEmpty())
    {
        m_messageFile = JoinUntrustedPath(m_messageFolder, OrEmpty(fileName)).value_or(WStringEx());
        m_messageFile.Replace(L"/", L"\\");
    }

    m_paramsText =
        ExtractTextBetweenMarkers(m_messageFile, kZirParamsStartMarker, kZirParamsEndMarker).value_or(WStringEx());
    return !m_paramsText.IsEmpty();
}

bool CMsgAutoUpdate::IsJobCanceled(IXMLDOMNode* message) const
{
    const CString id = Dom::Attribute(message, L"id");
    return !id.IsEmpty() && CZirJobInfo(id, m_zirKey).IsCanceled();
}

bool CMsgAutoUpdate::ProcessMessage(IXMLDOMNode* message, const wchar_t* fileName, bool silent)
{
    if (Dom::Attribute(message, L"id").IsEmpty() || IsJobCanceled(message) || !LoadParams(fileName) || !m_core)
        return false;

    // Asked for its effect alone: the job gets prepared under the download manager's own key, and QueueJob finds it so.
    m_core->IsDownloadSignInRequired(&m_handler, Source(silent));
    return true;
}

void CMsgAutoUpdate::QueueJob(const wchar_t* fileName, bool silent)
{
    constexpr bool kNoWait = true;
    if (LoadParams(fileName) && m_core)
        m_core->LaunchZIREXE(&m_handler, Source(silent), kNoWait);
}

ZirJobSource CMsgAutoUpdate::Source(bool silent) const
{
    return {m_paramsText, m_paramsText.GetLength(), m_messageFile, silent};
}
} // namespace NVXVKA
