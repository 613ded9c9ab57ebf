// Logs a line at every level, and a timing. The logger reads its settings once, from beside the program, so a test
// runs a copy of this in a folder of its own.
#include "nvxvka/base/Logger.h"
#include "tests/support/Sandbox.h"

int main()
{
    const test::Sandbox sandbox;
    NVXVKA::CVKALogger::Init();

    const NVXVKA::CVKAPerformanceLogger timer(L"Probe");
    for (const LogLevel level : {LogLevel::Normal, LogLevel::Trace, LogLevel::Detail, LogLevel::Verbose})
        Log(level, L"level %d password=swordfish", static_cast<int>(level));
}
