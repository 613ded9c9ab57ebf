#pragma once

#include "interfaces/IVKA_UIBase.h"
#include "nvxvka/base/WStringEx.h"
#include "platform/Handle.h"

#include <atomic>

// The engine's UI object. It begins without a reference.
class WVKAMFCUI : public IVKA_UIBase
{
public:
    WVKAMFCUI();

    bool Initialize(const wchar_t* resourceFolder, const wchar_t* resourceModule, WVKACoreMap* engine) override;
    ULONG AddRef() noexcept override { return ++m_references; }
    ULONG Release() noexcept override;

    HMODULE GetResourceModule() const override { return m_resources.Get(); }
    const wchar_t* GetResourceDllPath() const override { return m_resourcePath; }
    WizardKind GetWizardKind() const override { return m_wizardKind; }

    void SetMessageData(IMessageData* messageData) override { m_messageData = messageData; }
    IMessageData* GetMessageData() const override { return m_messageData; }
    void SetCommandSink(IVKACommandSink* sink) override { m_sink = sink; }
    bool IsOnline() override;

    bool ShowLicenceDlg(const wchar_t* agreementFile, AutoUpdateChoice& choice, HWND parent, bool showChoice) override;
    int ShowWizard(WizardKind kind, INT_PTR& modalResult, WVKACoreBase* core, HWND parent,
                   const WizardStart& start) override;
    int ShowVKADialog(const wchar_t* page, INT_PTR& modalResult, WVKACoreBase* core, HWND parent) override;
    int VKAHtmlBrowse(const wchar_t* url, unsigned height, unsigned width, INT_PTR& modalResult, WVKACoreBase* core,
                      HWND parent) override;
    int ShowBrowserWindow(const BrowserWindowRequest& request, INT_PTR& modalResult) override;
    int ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type) override;

protected:
    virtual ~WVKAMFCUI() = default;

private:
    WVKACoreBase* GetMainCore() const noexcept;
    CString GetProductTitle() const;
    int MessageBoxFromResource(HWND parent, UINT stringId, UINT type);

    WStringEx m_resourcePath;
    UniqueModule m_resources;
    WVKACoreMap* m_engine = nullptr;
    WizardKind m_wizardKind = WizardKind::None;
    std::atomic<ULONG> m_references = 0;

    // The engine takes these away when it goes, while a bubble's thread may still be looking.
    std::atomic<IMessageData*> m_messageData = nullptr;
    std::atomic<IVKACommandSink*> m_sink = nullptr;
};
