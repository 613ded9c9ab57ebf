// How a host executable starts its application DLL.
//
// The host implements IAppStartupInit, builds a WinAppStartup from it and calls Run. The application DLL exports
//
//     extern "C" int StartApp(IAppStartup* startup);
//
// and what that returns is the result of Run. A start-up object is built, run and destroyed on one thread. Once the
// application has been called, any thread may use the queries.
#pragma once

#include "CString.h"
#include "NvxCommandLine.h"

#include <windows.h>

#include <memory>
#include <string>

class CWinApp;

namespace NvxUtils
{
class NvxLibrary;
}

// What the host says about itself. The host owns it and keeps it for as long as the start-up object. The library calls
// it on whichever thread needs the answer. The reserved operations only hold their places: nothing calls them.
struct IAppStartupInit
{
    // The numbers of the two versions that IResources puts into words.
    virtual void GetVersionNumbersA(int& first, int& second, int& third, int& fourth) const = 0;
    virtual void GetVersionNumbersB(int& first, int& second, int& third, int& fourth) const = 0;

    virtual void Reserved2() {}
    virtual void Reserved3() {}

    // The name of the application's own folder in the installation folder.
    virtual CString GetApplicationFolderName() const = 0;

    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}

    // The application DLL, as LoadLibrary takes it. Asked once, when the start-up object is built.
    virtual CString GetApplicationDllPath() const = 0;

protected:
    ~IAppStartupInit() = default;
};

// A splash screen, used on the thread that runs the application.
struct ISplashScreen
{
    // Shows what the application is doing. The text is not kept.
    virtual void UpdateProgressMessage(const wchar_t* message) = 0;

    // Takes the splash screen away.
    virtual void Close() = 0;

    // Its window, which it owns; null when there is none.
    virtual HWND GetSplashScreenHwnd() const = 0;

protected:
    ~ISplashScreen() = default;
};

// The splash screen of a host that has none.
class NVX_API NullSplashScreen : public ISplashScreen
{
public:
    // These do nothing, on any thread, and there is no window.
    void UpdateProgressMessage(const wchar_t* message) override;
    void Close() override;
    HWND GetSplashScreenHwnd() const override;
};

// The start-up object as the application sees it. The host owns it.
struct IAppStartup
{
    // Whether "/Automation" was given.
    virtual bool IsAutomation() const = 0;

    // Whether "/Embedding" was given without "/Automation".
    virtual bool IsEmbedding() const = 0;

    // Whether "/Print" was given, and whether "/P" was.
    virtual bool IsPrintFull() const = 0;
    virtual bool IsPrintABB() const = 0;

    // Whether "/NoSplash" or "/NoUI" was given.
    virtual bool IsNoSplash() const = 0;

    // Whether either print switch was given.
    virtual bool IsPrintAndExit() const = 0;

    // Whether a person is at the controls: no automation, embedding, printing or "/NoUI".
    virtual bool IsUserMode() const = 0;

    // Whether "/Automation" and "/Embedding" were both given.
    virtual bool IsCOMAutomation() const = 0;

    // Whether "/DDE" was given.
    virtual bool IsDDE() const = 0;

    // For a host that serves DDE to override. The library's own do nothing.
    virtual void StartDDE(CWinApp& application) = 0;
    virtual void StopDDE() = 0;

    // Whether "/NoStartupInitialAction" was given.
    virtual bool StartupInitialActionDisabled() const = 0;

    // The splash screen, which the caller does not own, and whether it is a real one. The library's own is not.
    virtual ISplashScreen& SplashScreen() = 0;
    virtual bool HasSplashScreen() const = 0;

    // The handles that WinAppStartup::Run was given; otherwise null.
    virtual HINSTANCE GetHInstance() const = 0;
    virtual HINSTANCE GetPrevHInstance() const = 0;

    // Always -1: the show command is not kept.
    virtual int GetCmdShow() const = 0;

    // The text last given to Run, which is still the host's; null before that. A text that Run joined from an argument
    // vector belongs to this object, and lasts until the next such Run.
    virtual wchar_t* GetCmdLine() = 0;

    // The switches, for an application that has some of its own. The result belongs to this object.
    virtual const NvxUtils::ICommandLine& CommandLine() const = 0;

    // For a host with an activation context to override. The library's own do nothing.
    virtual void ActivateContext() = 0;
    virtual void DeactivateContext() = 0;

    // The host's object from which this one was built.
    virtual IAppStartupInit& AppStartupInit() = 0;
    virtual const IAppStartupInit& AppStartupInit() const = 0;

    virtual ~IAppStartup() = default;

    // Reads the switches, registers this object with ApplicationInfo, sets the resource folders and runs the
    // application on this thread, with COM initialised. Answers the application's result, or -1 when its DLL cannot be
    // loaded. Throws a CString when the DLL has no "StartApp". The flag is that of CommandLine::SetCommandLine.
    virtual int Run(wchar_t* cmdLine, bool cmdLineFlag) = 0;

    // The same for the arguments of main, which are joined with blanks.
    virtual int Run(int argc, const char** argv) = 0;
};

class NVX_API BaseAppStartup : public IAppStartup
{
public:
    // Loads nothing yet.
    explicit BaseAppStartup(IAppStartupInit& init);
    BaseAppStartup(const BaseAppStartup&) = delete;
    BaseAppStartup& operator=(const BaseAppStartup&) = delete;

    // Unloads the application DLL. Catch what the application throws while this object still exists.
    ~BaseAppStartup() override;

    // See IAppStartup.
    bool IsAutomation() const override;
    bool IsEmbedding() const override;
    bool IsPrintFull() const override;
    bool IsPrintABB() const override;
    bool IsNoSplash() const override;
    bool IsPrintAndExit() const override;
    bool IsUserMode() const override;
    bool IsCOMAutomation() const override;
    bool IsDDE() const override;
    void StartDDE(CWinApp& application) override;
    void StopDDE() override;
    bool StartupInitialActionDisabled() const override;
    ISplashScreen& SplashScreen() override;
    bool HasSplashScreen() const override;
    HINSTANCE GetHInstance() const override;
    HINSTANCE GetPrevHInstance() const override;
    int GetCmdShow() const override;
    wchar_t* GetCmdLine() override;
    const NvxUtils::ICommandLine& CommandLine() const override;
    void ActivateContext() override;
    void DeactivateContext() override;
    IAppStartupInit& AppStartupInit() override;
    const IAppStartupInit& AppStartupInit() const override;
    int Run(wchar_t* cmdLine, bool cmdLineFlag) override;
    int Run(int argc, const char** argv) override;

protected:
    // Keeps and parses the command line, and registers this object.
    virtual void InitializeCommonStartupElements(wchar_t* cmdLine, bool cmdLineFlag);

    // Asks CommandLine for the switches that the queries answer.
    virtual void ParseCmdLine();

    // Whether the application DLL is loaded afterwards.
    virtual bool LoadAppDll();

    // The result of "StartApp", or 0 when no DLL is loaded. Throws a CString when there is no such export.
    virtual int RunAppDll();

    // Tells Framework::Resources where the language data, the programs and the icons are.
    static void SetResourceDirectories();

private:
    friend class WinAppStartup;
    int Launch(wchar_t* cmdLine, bool cmdLineFlag);

    IAppStartupInit& m_init;
    std::unique_ptr<NvxUtils::NvxLibrary> m_application;
    NvxUtils::CommandLine m_commandLine;
    wchar_t* m_cmdLine = nullptr;
    std::wstring m_joinedArguments;

    bool m_dde = false;
    bool m_automation = false;
    bool m_embedding = false;
    bool m_printFull = false;
    bool m_printABB = false;
    bool m_noSplash = false;
    bool m_noStartupInitialAction = false;
    bool m_noUI = false;
    bool m_comAutomation = false;
};

// The start-up object of a host that has a WinMain.
class NVX_API WinAppStartup : public BaseAppStartup
{
public:
    // The calling thread is in a single-threaded COM apartment from construction to destruction.
    explicit WinAppStartup(IAppStartupInit& init);
    ~WinAppStartup() override;

    // See IAppStartup.
    HINSTANCE GetHInstance() const override;
    HINSTANCE GetPrevHInstance() const override;
    using BaseAppStartup::Run;

    // IAppStartup::Run for the arguments of wWinMain.
    virtual int Run(HINSTANCE instance, HINSTANCE previous, wchar_t* cmdLine, int cmdShow);

private:
    HINSTANCE m_instance = nullptr;
    HINSTANCE m_previous = nullptr;
    bool m_comInitialized;
};
