// The windows of a first launch: the licence agreement and the set-up wizard.
#include "AgreeableUser.h"
#include "Engine.h"
#include "Topics.h"

namespace
{
constexpr unsigned kSetupWizard = 0;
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
