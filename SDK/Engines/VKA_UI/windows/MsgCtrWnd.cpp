#include "VKA_UI/windows/MsgCtrWnd.h"

#include "interfaces/IPrivateMessagingSystem.h"
#include "VKA_UI/pages/VKAMessagePage.h"

CMsgCtrWnd::CMsgCtrWnd(WVKACoreMap* coreMap, UINT templateId, HWND parent, IPrivateMessagingSystem* messagingSystem,
                       const RECT& area, const wchar_t* pageName, HMODULE resourceModule)
    : CVKAHTMLDialog(coreMap, nullptr, templateId, resourceModule, parent), m_script(MakeComObject<CJavascriptExt>())
{
    m_script->SetOwner(messagingSystem);
    m_script->SetContext(parent);
    Browser().SetExternalDispatch(m_script);

    IMessageData* const messageData = messagingSystem ? messagingSystem->GetMessageData() : nullptr;
    AdoptPage(Owned<IVKAPage>(new CVKAMessagePage(coreMap, this, messagingSystem, messageData, pageName)));
    SetBrowserRect(area);
    SetCenterOnAdjust(false);
    SetReportsSize(true);
}

CMsgCtrWnd::~CMsgCtrWnd() { m_script->SetOwner(nullptr); }

void CMsgCtrWnd::SetURL(const wchar_t* url) { Page()->SetURL(m_filter.AppendTo(OrEmpty(url))); }

void CMsgCtrWnd::NavigateTo(const wchar_t* url)
{
    const auto alive = KeepAlive();
    Page()->SetURL(url);
    if (NavigateToPage() && HasEnded())
        ShowWindow(Handle(), SW_SHOWNA);
}

void CMsgCtrWnd::SetMsgRotation(bool on)
{
    const Variant argument(on);
    CallScript(L"setMsgRotation", &argument, nullptr);
}

void CMsgCtrWnd::OnDestroy()
{
    m_script->SetOwner(nullptr);
    CVKAHTMLDialog::OnDestroy();
}
