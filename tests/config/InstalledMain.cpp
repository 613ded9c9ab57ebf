// The library finds a product by where the executable is. So this suite installs itself into the sandbox and runs the
// tests from there, as a host like any other, and one that has not initialised COM.
#include "tests/support/Program.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <filesystem>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const test::Sandbox sandbox;
    const std::filesystem::path programs = test::Path(L"Suite\\Programs64");
    if (GTEST_FLAG_GET(list_tests) || std::filesystem::exists(programs))
        return RUN_ALL_TESTS();

    std::filesystem::create_directories(programs);
    for (const wchar_t* file : {L"config_tests.exe", L"NvxConfig.dll", L"TestApplication.dll"})
        std::filesystem::copy_file(test::BuiltFile(file), programs / file);

    test::Program installed(programs / L"config_tests.exe", PathGetArgsW(GetCommandLineW()));
    const DWORD result = installed.Wait();
    std::fputs(installed.Output().c_str(), stdout);
    return result == 0 ? 0 : 1;
}
