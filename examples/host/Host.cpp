// A host executable: it says who it is, and hands over to the library.
#include <NvxConfig.h>

#include <cstdio>
#include <tuple>

namespace
{
// Describes the product to the library: two sets of version numbers, and a folder and a DLL given
// as bare names without a path.
struct Sketch final : IAppStartupInit
{
    void GetVersionNumbersA(int& first, int& second, int& third, int& fourth) const override
    {
        // Assigns all four output references at once, in order: first becomes 3 and fourth becomes
        // 42.
        std::tie(first, second, third, fourth) = std::tuple(3, 1, 0, 42);
    }
    void GetVersionNumbersB(int& first, int& second, int& third, int& fourth) const override
    {
        std::tie(first, second, third, fourth) = std::tuple(2026, 1, 0, 0);
    }
    CString GetApplicationFolderName() const override { return L"Sketch"; }
    CString GetApplicationDllPath() const override { return L"ExampleApp.dll"; }
};
} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, wchar_t* commandLine, int show)
{
    // Has to outlive the startup object that is built on it, hence the order of these two.
    Sketch sketch;
    WinAppStartup startup(sketch);
    try
    {
        const int result = startup.Run(instance, previous, commandLine, show);
        // The value -1 stands for a DLL that did not load. It is still returned as the exit code,
        // after the message.
        if (result == -1)
            std::fputs("The application DLL could not be loaded\n", stderr);
        return result;
    }
    catch (const CString& failure)
    {
        // Failures thrown as CString end here with exit code 1; exceptions of other types are not
        // caught.
        std::fprintf(stderr, "%ls\n", failure.GetString());
        return 1;
    }
}
