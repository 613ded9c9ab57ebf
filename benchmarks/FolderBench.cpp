// A folder getter that has answered once does not ask the system again.
#include "benchmarks/Measure.h"
#include "NvxFolders.h"
#include "tests/support/Sandbox.h"

#include <shlobj.h>

namespace
{
template <typename Call>
double SecondsPerCall(int calls, Call call)
{
    const auto batch = [&] {
        for (int done = 0; done < calls; ++done)
            call();
    };
    return bench::BestSeconds(9, batch) / calls;
}
} // namespace

int main()
{
    const test::Sandbox sandbox;
    wchar_t path[MAX_PATH];
    const auto askShell = [&] { return SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path); };
    if (askShell() != S_OK || GetUserDocumentsWorkingDir().IsEmpty())
    {
        std::puts("the documents folder is not to be had");
        return 1;
    }

    const double shell = SecondsPerCall(100, askShell);
    const double cached = SecondsPerCall(20000, GetUserDocumentsWorkingDir);
    std::printf("SHGetFolderPathW %.0f ns, cached getter %.0f ns\n", shell * 1e9, cached * 1e9);

    bench::Report report;
    report.AtMost("a cached getter / SHGetFolderPathW", cached / shell, 1.0 / 200);
    return report.ExitCode();
}
