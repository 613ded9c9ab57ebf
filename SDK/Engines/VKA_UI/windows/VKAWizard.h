#pragma once

#include "interfaces/IVKACore.h"
#include "VKA_UI/windows/VKAPageDialog.h"
#include "VKA_UI/windows/WorkflowWalk.h"

#include <optional>

// Walks the user through a workflow. The asset "container" fills the window, each step's page goes into its frame
// "Content", and, when that page is the engine's own, its element "ButtonBar" is copied into the container's.
//
// The pages report how they load: the container with "ContainerLoaded", a step with "FrameDataLoaded", and then the
// container again with "FrameLoaded". A step that does not report makes the wizard fall back to the offline form of
// the workflow. It gives up when that fails too, or when the container does not report.
class CVKAWizard : public CVKAPageDialog
{
public:
    // Without a core it is the main core's wizard. The message data may be null.
    CVKAWizard(WVKACoreMap* coreMap, WVKACoreBase* core, IMessageData* messageData, HMODULE resourceModule,
               HWND parent);

    // A step's name, when there is one, counts instead of the index. False when the kind has no workflow.
    bool InitWizard(WizardKind kind, unsigned stepIndex, const wchar_t* stepName);

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR timer) override;
    void OnTitleChange(const CString& title) override;
    using CVKAPage::OnDocumentComplete;
    void OnDocumentComplete(IWebBrowser2* frame, const CString& url) override;
    bool AdjustWizardSize() override;
    bool OnVKACommand(const VkaCommand& command, IWebBrowser2* frame) override;

    // Takes the page time-out from the product's "TQR" key, when it is set there.
    void ReadTimeout();

    // Sends the frame to the address and, when that succeeds, waits for the page's report.
    bool SetFrameElementSrc(const CString& url);
    void StopWaiting() noexcept;

    // Whether a page without "PageDimension" gives the window the size that it has stored.
    void SetFrameNavigated() noexcept { m_frameNavigated = true; }

private:
    // What the window's one timer is running for.
    enum class Wait
    {
        Nothing,
        Container,
        Step,
        OfflineStep // the first step after a fall-back
    };

    void WaitFor(Wait wait) noexcept;
    bool IsWaitingForStep() const noexcept { return m_wait == Wait::Step || m_wait == Wait::OfflineStep; }
    bool IsOnline() const;
    void ShowBanner();
    void CopyButtonBar(IHTMLDocument2* document, const CString& url);

    bool ShowStep(StepPage page);
    void ShowCurrentStep() { ShowStep(m_walk->FindPage()); }
    bool GoOffline();
    void FallBackToOffline();
    void TrackEvent(const wchar_t* event) const;

    bool IsOnlineConditionMet(const VkaCommand& command) const;
    bool RunWizardCommand(const VkaCommand& command, IWebBrowser2* frame, int previousResult);
    void OnContainerLoaded();
    void OnFrameLoaded();
    void OnFrameDataLoaded();
    void NextStep(const CString& stepName);
    void PrevStep(const CString& stepName);
    void PushWorkflow(const VkaCommand& command);
    void PopWorkflow();
    void CountLaunch(bool reset) const;
    void ConnectAndGoOnline(const VkaCommand& command, IWebBrowser2* frame);
    void CallContainerFunction(const VkaCommand& command) const;
    void AddTrackingData(const VkaCommand& command) const;
    void AuthenticateOrGoOffline(const VkaCommand& command);

    UINT m_pageTimeout = 15'000; // milliseconds
    Wait m_wait = Wait::Nothing;
    bool m_frameNavigated = false;

    // None in a wizard without a workflow, and once the window is destroyed.
    std::optional<WorkflowWalk> m_walk;
    StepPage m_shown;
};
