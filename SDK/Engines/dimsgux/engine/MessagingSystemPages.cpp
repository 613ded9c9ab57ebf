// What the engine does for its pages.
#include "dimsgux/engine/MessagingSystem.h"
#include "dimsgux/store/MsgXml.h"

CVKAMessagePage* CMessagingSystem::CreateMessagePage(IVKAHTMLDialog*) { return nullptr; }

bool CMessagingSystem::CreateMessageCommandHandler(const wchar_t*, const wchar_t*, HWND) { return false; }

void CMessagingSystem::OnMessageDisplayed(IXMLDOMNode* message)
{
    if (!message)
        return;
    m_sink.OnMessageDisplayed(message);
    TrackMessageEvent(MsgXml::GetMessageId(message), L"Center", L"View");
}

void CMessagingSystem::CloseWindow(const wchar_t* code) { m_sink.CloseWindow(code); }

CString CMessagingSystem::GetResourceCenterProperties() { return {}; }

void CMessagingSystem::StartResourceCenterMoveWindow() {}
