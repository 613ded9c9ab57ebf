// The user's choices about messages and updates, and the check for updates.
#include "AgreeableUser.h"
#include "Engine.h"
#include "Topics.h"

void ShowUpdates(Report& report)
{
    report.Heading("Updates");
    const Engine engine;
    report.Check("starting the engine", engine && engine.Core().SetProductTitle(L"Example Suite", nullptr) == 0);
    if (!engine)
        return;

    // The choices are counted, and the server hears of them with the check.
    const AgreeableUser user;
    engine->ShowOptInOutDialog(nullptr);

    // Each shows its outcome. This server publishes an update once it has been asked for one in vain.
    report.Check("finding no update", !engine->CheckForUpdates(nullptr));
    report.Check("finding the update", engine->CheckForUpdates(nullptr));
}
