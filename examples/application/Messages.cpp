// Messages from the server, and the report of use that goes back to it.
#include "Engine.h"
#include "Topics.h"

#include <string>

namespace
{
// Messages are retrieved once a day, unless the policy holds another schedule. This is the one for every launch.
constexpr wchar_t kEveryLaunch[] = L"10000000,0100,0000,0100,FFFFFFFF,0000";

// Those that apply to this product, in the order in which they would be shown.
void ListMessages(Report& report, const Engine& engine)
{
    const unsigned count = engine->HasMessages(L"", false);
    for (unsigned index = 0; index < count; ++index)
    {
        wchar_t id[64] = L"";
        wchar_t title[128] = L"";
        int idLength = ARRAYSIZE(id);
        size_t titleLength = ARRAYSIZE(title);
        if (engine->GetMessageIdAt(L"", index, id, &idLength, false))
            engine->GetMessageAttributeById(id, L"title", title, &titleLength);
        report.Show(std::to_string(index + 1).c_str(), title);
    }
}
} // namespace

void ShowMessages(Report& report)
{
    report.Heading("Messages");
    const Engine engine;
    report.Check("starting the engine", engine && engine->SetPolicyOption(L"message_retrieval", kEveryLaunch, false));
    if (!engine)
        return;

    // This returns at once. The messages come in the background.
    engine->RetrieveMessages(0, 0, nullptr);
    report.Check("retrieving", RunUntil([&] { return engine->HasMessages(L"", false) > 0; }));
    ListMessages(report, engine);

    report.Check("counting a feature", engine.Core().TrackFeatureUsage(L"Airbrush") == 0);
}

// What was counted goes out with the next request, and this server answers it with a tip.
void ShowUsageReport(Report& report)
{
    report.Heading("Messages at the next launch");
    const Engine engine;
    report.Check("starting the engine", static_cast<bool>(engine));
    if (!engine)
        return;

    engine->RetrieveMessages(0, 0, nullptr);
    report.Check("reporting", RunUntil([&] { return engine->HasMessages(L"Tip", false) > 0; }));
    ListMessages(report, engine);
}
