// What the engine does for its pages.
#include "dimsgux/engine/MessagingSystem.h"
#include "dimsgux/store/MsgXml.h"
#include "VKA_UI/pages/VKAMessageCommandHandler.h"
#include "VKA_UI/pages/VKAMessagePage.h"

CVKAMessagePage* CMessagingSystem::CreateMessagePage(IVKAHTMLDialog* dialog)
{
    return new (std::nothrow) CVKAMessagePage(Engine(), dialog, nullptr, GetMessageData(), {});
}

bool CMessagingSystem::CreateMessageCommandHandler(const wchar_t* messageId, const wchar_t* commandUrl, HWND owner)
{
    wchar_t detailPath[MAX_PATH] = {};
    int length = MAX_PATH;
    if (!IsNullOrEmpty(messageId))
        GetDetailLocalPath(messageId, detailPath, &length);

    // The host may release the engine while a command has a window open.
    const auto alive = KeepAlive();
    return CVKAMessageCommandHandler(Engine(), GetMessageData(), messageId, detailPath, owner)
        .RunCommandURL(commandUrl);
}

void CMessagingSystem::OnMessageDisplayed(IXMLDOMNode* message)
{
    if (!message)
        return;
    const auto alive = KeepAlive();
    if (!IsArchiveDialogOpen())
        m_sink.OnMessageDisplayed(message);
    TrackMessageEvent(MsgXml::GetMessageId(message), L"Center", L"View");
}

void CMessagingSystem::CloseWindow(const wchar_t* code)
{
    if (!EndArchiveDialog())
        m_sink.CloseWindow(code);
}
