// Uses the gateway as a host does that was built by another compiler than the library.
#include <VKAIntegration.h>

// The line number is never 0, so 0 is left to mean success. It expands to a single statement
// completed by the caller's semicolon, which lets it serve as the body of a loop, and it fits only
// functions that return int.
#define REQUIRE(condition)                                                                                             \
    if (!(condition))                                                                                                  \
    return __LINE__

namespace
{
using namespace VKAIntegration;

// Stops at the first difference or at the end of the left text, then compares where it stopped.
// "7" and "70" part at the terminator against '0' and are unequal. Neither pointer may be null.
bool Equal(const wchar_t* left, const wchar_t* right)
{
    while (*left && *left == *right)
        ++left, ++right;
    return *left == *right;
}

// Each answer is made of the arguments, so that a caller can tell which function it has reached.
struct Sink final : IVKACommandSink
{
    bool OnCommand(const wchar_t*, const wchar_t*, const wchar_t* id, HWND) override { return Equal(id, L"7"); }
    bool ShowMessageBox(HWND, const wchar_t*, const wchar_t*, UINT type, int* result) override
    {
        *result = static_cast<int>(type);
        return true;
    }
    // A percent of 40 and an asset of 2 give 42, so both arguments must arrive intact.
    int OnUploadProgress(int percent, long asset) override { return percent + asset; }
    int OnDownloadProgress(int percent) override { return -percent; }
    void OnMessageDisplayed(IXMLDOMNode*) override { ++displayed; }
    int ShowArchive(HWND) override { return displayed; }
    int ShowOptInOut(HWND) override { return closedWith; }
    bool ShowPushMessage(const wchar_t*, PushDisplayType kind, int width, int height, bool offer, HWND) override
    {
        return kind == PushDisplayType::Popup && width > height && offer;
    }
    // Keeps the character's code, not its digit: L"5" is later answered by ShowOptInOut as 53.
    void CloseWindow(const wchar_t* code) override { closedWith = code[0]; }

    // OnMessageDisplayed and CloseWindow return nothing, so they leave their trace here, where
    // ShowArchive and ShowOptInOut let the caller read it.
    int displayed = 0;
    int closedWith = 0;
};

// Static, because the engine and the caller of GetSink both hold its address beyond any one call.
Sink g_sink;

int UseCore(IVKACore& core)
{
    static wchar_t text[32] = L"<ProductTitle>";
    int length = 32;
    REQUIRE(core.SetProductTitle(L"Paint 20", nullptr) == 0);
    // The text is replaced in place by the title set just before, and the answer is the number of
    // tokens replaced.
    REQUIRE(core.ReplaceTokens(text, &length, nullptr) == 1 && Equal(text, L"Paint 20"));
    REQUIRE(core.SetProductTitle(L"Other", L"unknown") == 19);
    REQUIRE(core.TrackFeatureUsage(L"Brush") == 0);
    REQUIRE(core.Reserved29());
    return 0;
}

int UseMessages(IMessagingSystem& engine, bool (*pause)())
{
    REQUIRE(engine.IsOnline());
    REQUIRE(engine.RetrieveMessages(0, 0, nullptr) == 0);
    // The messages arrive after RetrieveMessages has returned, so this polls. When the pause gives
    // up, its line is returned and the loop cannot hang.
    while (engine.HasMessages(L"", false) == 0)
        REQUIRE(pause());

    wchar_t text[32];
    int length = 32;
    size_t size = 32;
    // The length goes in as the room in the buffer and comes back as 2, which is "7" and its
    // terminator.
    REQUIRE(engine.GetMessageIdAt(L"", 0, text, &length, false) && Equal(text, L"7") && length == 2);
    REQUIRE(engine.GetMessageAttributeById(L"7", L"title", text, &size) && Equal(text, L"Hello"));
    REQUIRE(engine.GetMessageContentAttribute(L"7", L"body", L"localpath", text, &size) && Equal(text, L"7/body.htm"));
    return 0;
}
} // namespace

// Under Microsoft's ABI the tables of abstract classes refer to this function for their pure
// virtual slots. It is usually supplied by the C runtime; here a call to such a slot stops the
// process.
extern "C" int _purecall() { __builtin_trap(); }

extern "C" __declspec(dllexport) IVKACommandSink* GetSink() { return &g_sink; }

// Answers the line of the first step that went wrong, or 0. The pause answers whether it is worth waiting any longer.
extern "C" __declspec(dllexport) int Drive(const wchar_t* installFolder, const wchar_t* languageFolder,
                                           const wchar_t* registryPath, bool (*pause)())
{
    ITracker* tracker = GetTrackerInterface();
    REQUIRE(tracker && tracker->Reserved0() && tracker->Reserved2());
    tracker->Release();

    IMessagingSystem* engine = GetMessagingInterface();
    REQUIRE(engine && engine->Init(L"Foreign"));
    engine->SetCommandSink(&g_sink);
    IVKACore* core = engine->CreateCore(installFolder, L"", languageFolder, L"", registryPath, nullptr, nullptr);

    // From here a failure is kept rather than returned, so that the engine is released on both
    // outcomes.
    int failure = core ? UseCore(*core) : __LINE__;
    if (failure == 0)
        failure = UseMessages(*engine, pause);
    engine->Release(false);
    return failure;
}
