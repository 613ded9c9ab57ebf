#include "VKA_UI/windows/WDIMsgUXDlg.h"

#include "interfaces/IPrivateMessagingSystem.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/core/VKACoreBase.h"
#include "platform/Text.h"

WDIMsgUXDlg::WDIMsgUXDlg(WVKACoreMap* coreMap, UINT templateId, HWND parent, IPrivateMessagingSystem* messagingSystem,
                         HMODULE resourceModule, const wchar_t* title)
    : CVKAHTMLDialog(coreMap, nullptr, templateId, resourceModule, parent), m_messagingSystem(messagingSystem),
      m_script(MakeComObject<CJavascriptExt>()), m_title(OrEmpty(title))
{
    m_script->SetOwner(messagingSystem);
    m_script->SetContext(parent);
    Browser().SetExternalDispatch(m_script);
    CVKAHTMLDialog::SetDialogWidth(0);
    CVKAHTMLDialog::SetDialogHeight(0);
}

WDIMsgUXDlg::~WDIMsgUXDlg() { m_script->SetOwner(nullptr); }

void WDIMsgUXDlg::SetURL(const wchar_t* url)
{
    if (IVKAPage* const page = Page())
        page->SetURL(url);
}

void WDIMsgUXDlg::UpdateTemplate(const DLGTEMPLATE* dialogTemplate)
{
    SetTemplate(dialogTemplate);
    Log(LogLevel::Detail, L" WDIMsgUXDlg::UpdateTemplate - called");
}

IMessageData* WDIMsgUXDlg::MessageData() const
{
    return m_messagingSystem ? m_messagingSystem->GetMessageData() : nullptr;
}

void WDIMsgUXDlg::OnDestroy()
{
    m_script->SetOwner(nullptr);
    m_messagingSystem = nullptr;
    CVKAHTMLDialog::OnDestroy();
}

void WDIMsgUXDlg::OnTitleChange(const CString& /*title*/)
{
    CString caption = m_title;
    if (const WVKACoreBase* core = GetMainCore(); core && caption.IsEmpty())
        caption = core->ProductTitle();
    if (!caption.IsEmpty())
        SetWindowTextW(Handle(), caption);
}

bool WDIMsgUXDlg::AdjustWizardSize()
{
    // Every frame that loads comes here, and must not take the window back from where the user has dragged it.
    if (!CVKAHTMLDialog::AdjustWizardSize() && !IsShownAtItsSize())
        AdjustDialogSize();
    return true;
}

bool WDIMsgUXDlg::IsShownAtItsSize() const noexcept
{
    const RECT client = ClientRect();
    const SIZE wanted = ScaledSize();
    return IsWindowVisible(Handle()) && Width(client) == wanted.cx && Height(client) == wanted.cy;
}
