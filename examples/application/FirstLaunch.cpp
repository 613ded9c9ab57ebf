// The windows of a first launch: the licence agreement and the set-up wizard.
#include "Engine.h"
#include "Topics.h"

namespace
{
constexpr unsigned kSetupWizard = 0;

// Nobody sits in front of the example. While this exists, Enter is pressed now and then in the dialog that is open,
// and the pages take that for their main button.
class AgreeableUser
{
public:
    AgreeableUser() = default;
    AgreeableUser(const AgreeableUser&) = delete;
    AgreeableUser& operator=(const AgreeableUser&) = delete;
    ~AgreeableUser() { KillTimer(nullptr, m_timer); }

private:
    static constexpr UINT kReadingTimeMs = 700;

    // The page is in the dialog's innermost window.
    static BOOL CALLBACK PressEnter(HWND window, LPARAM)
    {
        if (!IsWindowVisible(window))
            return TRUE;
        while (const HWND child = GetWindow(window, GW_CHILD))
            window = child;
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        return FALSE;
    }

    static void CALLBACK Act(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), PressEnter, 0); }

    UINT_PTR m_timer = SetTimer(nullptr, 0, kReadingTimeMs, Act);
};
} // namespace

void ShowFirstLaunch(Report& report)
{
    report.Heading("First launch");
    const Engine engine;
    report.Check("starting the engine", engine && engine.Core().SetProductTitle(L"Example Suite", nullptr) == 0);
    if (!engine)
        return;

    const AgreeableUser user;
    report.Check("accepting the licence", engine.Core().ShowLicenseAgreement(nullptr, nullptr) == 0);

    // Its box for automatic updates was left ticked.
    wchar_t choice[32] = L"";
    int length = ARRAYSIZE(choice);
    engine->GetPolicyOption(L"auto_update", choice, &length);
    report.Show("automatic updates", choice);

    report.Check("the set-up wizard", engine.Core().ShowWizard(kSetupWizard, nullptr, nullptr) == 0);
}
