// A host in a process of its own, which loads the library and unloads it again. It starts a run, and ends it when the
// messages named by its argument are listed or when the sandbox has a file "stop". At a file "exit" it ends the
// process instead, with the engine still running.
#include "tests/support/HostedEngine.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <cstdio>

namespace
{
constexpr UINT kExitedEarly = 7;
constexpr wchar_t kLibrary[] = L"NvxConfig.dll";
constexpr char kGetMessagingInterface[] = "?GetMessagingInterface@VKAIntegration@@YAPEAUIMessagingSystem@1@XZ";

void Say(const std::wstring& line)
{
    std::puts(test::Narrow(line).c_str());
    std::fflush(stdout);
}

bool Run(HMODULE library, const std::wstring& awaitedIds)
{
    const auto address = reinterpret_cast<void*>(GetProcAddress(library, kGetMessagingInterface));
    const test::HostedEngine engine(reinterpret_cast<VKAIntegration::IMessagingSystem* (*)()>(address)());
    engine->RetrieveMessages(0, 0, nullptr);
    const bool ended = test::WaitUntil([&] {
        if (test::Exists(test::Path(L"exit")))
            ExitProcess(kExitedEarly);
        return engine.Ids() == awaitedIds || test::Exists(test::Path(L"stop"));
    });
    Say(L"lists " + engine.Ids());
    return ended;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    const test::Sandbox sandbox;
    const HMODULE library = LoadLibraryW(kLibrary);
    if (argc != 2 || !library || !Run(library, argv[1]))
        return 1;

    FreeLibrary(library);
    Say(L"freed");

    // It stays until WinINet has let go of the last request.
    if (!test::WaitUntil([] { return !GetModuleHandleW(kLibrary); }))
        return 2;
    Say(L"unloaded");
    return 0;
}
