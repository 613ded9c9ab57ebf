// A folder getter that has answered once does not ask the system again.
#include "benchmarks/Measure.h"
#include "NvxFolders.h"
#include "tests/support/Sandbox.h"

#include <shlobj.h>

namespace
{
template <typename Call>
double SecondsPerCall(const bench::Mode& mode, int calls, Call call)
{
    calls = mode.Pick(calls, calls / 10);
    const auto batch = [&] {
        for (int done = 0; done < calls; ++done)
            call();
    };
    return bench::BestSeconds(mode.Pick(9, 2), batch) / calls;
}
} // namespace

int main(int argc, char** argv)
{
    const bench::Mode mode(argc, argv);
    const test::Sandbox sandbox;
    wchar_t path[MAX_PATH];
    const auto askShell = [&] { return SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path); };
    if (askShell() != S_OK || GetUserDocumentsWorkingDir().IsEmpty())
    {
        std::puts("the documents folder is not to be had");
        return 1;
    }

    const double shell = SecondsPerCall(mode, 100, askShell);
    const double cached = SecondsPerCall(mode, 20000, GetUserDocumentsWorkingDir);
    std::printf("SHGetFolderPathW %.0f ns, cached getter %.0f ns\n", shell * 1e9, cached * 1e9);

    bench::Report report(mode);
    report.AtMost("a cached getter / SHGetFolderPathW", cached / shell, 1.0 / 200);
    return report.ExitCode();
}
