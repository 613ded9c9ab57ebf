#include "VKA_UI/windows/VKAMFCUI.h"

#include "interfaces/IMessageData.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/core/VKACoreMap.h"
#include "platform/ResourceString.h"

ComPtr<IVKA_UIBase> CreateUIObject() { return new WVKAMFCUI; }

WVKAMFCUI::WVKAMFCUI() { NVXVKA::CVKALogger::Init(); }

ULONG WVKAMFCUI::Release() noexcept
{
    const ULONG remaining = --m_references;
    if (remaining == 0)
        delete this;
    return remaining;
}

bool WVKAMFCUI::Initialize(const wchar_t* resourceFolder, const wchar_t* resourceModule, WVKACoreMap* engine)
{
    m_engine = engine;
    m_resources.Reset();
    if (!resourceModule)
        return false;

    m_resourcePath = WStringEx(resourceFolder) + resourceModule;
    m_resources.Reset(LoadLibraryW(m_resourcePath));
    if (!m_resources)
        Log(LogLevel::Normal, L"Resource DLL %s cannot found", m_resourcePath);
    return static_cast<bool>(m_resources);
}

bool WVKAMFCUI::IsOnline()
{
    IMessageData* const messageData = m_messageData;
    return messageData && messageData->IsOnline();
}

WVKACoreBase* WVKAMFCUI::GetMainCore() const noexcept { return m_engine ? m_engine->GetMainCore() : nullptr; }

CString WVKAMFCUI::GetProductTitle() const
{
    const WVKACoreBase* const core = GetMainCore();
    return core ? core->ProductTitle() : WStringEx();
}

int WVKAMFCUI::MessageBoxFromResource(HWND parent, UINT stringId, UINT type)
{
    return ShowMessageBox(parent, LoadResourceString(m_resources.Get(), stringId), GetProductTitle(), type);
}
