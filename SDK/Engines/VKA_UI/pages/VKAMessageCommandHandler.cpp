/*
 * Runs a message command without a browser window, through a temporary CVKAMessagePage that has
 * this object as its dialog. CallScript stands in for the page's script and answers the one
 * function it knows from the stored id.
 */
#include "VKA_UI/pages/VKAMessageCommandHandler.h"

#include "platform/Text.h"
#include "VKA_UI/pages/VKAMessagePage.h"

CVKAMessageCommandHandler::CVKAMessageCommandHandler(WVKACoreMap* coreMap, IMessageData* messageData, CString messageId,
                                                     CString detailPath, HWND ownerWindow) noexcept
    : m_coreMap(coreMap), m_messageData(messageData), m_messageId(std::move(messageId)),
      m_detailPath(std::move(detailPath)), m_ownerWindow(ownerWindow)
{
}

bool CVKAMessageCommandHandler::RunCommandURL(const wchar_t* url)
{
    VkaCommand command = ParseVkaCommandURL(OrEmpty(url), m_detailPath);
    command.trusted = true;
    if (command.IsKnown())
        CVKAMessagePage(m_coreMap, this, nullptr, m_messageData, {}).OnVKACommand(command, nullptr);
    // Depends on the id alone, so a command that is not known, or that the page did not handle,
    // still answers true.
    return command.id != VkaCommandId::NotACommand;
}

HRESULT CVKAMessageCommandHandler::CallScript(const wchar_t* function, const VARIANT* /*argument*/, VARIANT* result)
{
    if (result && CString(function) == L"GetCurrentMsgID")
        *result = Variant(std::wstring_view(m_messageId)).Detach();
    return S_OK;
}
