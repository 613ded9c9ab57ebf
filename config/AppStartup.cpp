#include "config/Registration.h"
#include "imports/DataEncoding.h"
#include "imports/NvxLibrary.h"
#include "imports/SystemIOFS.h"
#include "NvxApplicationInfo.h"
#include "NvxFolders.h"
#include "NvxResources.h"
#include "NvxStartup.h"
#include "platform/Com.h"

namespace
{
constexpr int kApplicationNotLoaded = -1;
constexpr int kNoShowCommand = -1;

NullSplashScreen g_splashScreen;
} // namespace

void NullSplashScreen::UpdateProgressMessage(const wchar_t*) {}
void NullSplashScreen::Close() {}
HWND NullSplashScreen::GetSplashScreenHwnd() const { return nullptr; }

BaseAppStartup::BaseAppStartup(IAppStartupInit& init)
    : m_init(init), m_application(std::make_unique<NvxUtils::NvxLibrary>(init.GetApplicationDllPath()))
{
}

BaseAppStartup::~BaseAppStartup()
{
    // The application goes first: its static destructors may still ask for this object.
    m_application.reset();
    ForgetStartup(*this);
}

bool BaseAppStartup::IsAutomation() const { return m_automation; }
bool BaseAppStartup::IsEmbedding() const { return m_embedding; }
bool BaseAppStartup::IsPrintFull() const { return m_printFull; }
bool BaseAppStartup::IsPrintABB() const { return m_printABB; }
bool BaseAppStartup::IsNoSplash() const { return m_noSplash || m_noUI; }
bool BaseAppStartup::IsPrintAndExit() const { return IsPrintFull() || IsPrintABB(); }
bool BaseAppStartup::IsUserMode() const { return !IsAutomation() && !IsEmbedding() && !IsPrintAndExit() && !m_noUI; }
bool BaseAppStartup::IsCOMAutomation() const { return m_comAutomation; }
bool BaseAppStartup::IsDDE() const { return m_dde; }
bool BaseAppStartup::StartupInitialActionDisabled() const { return m_noStartupInitialAction; }

void BaseAppStartup::StartDDE(CWinApp&) {}
void BaseAppStartup::StopDDE() {}
void BaseAppStartup::ActivateContext() {}
void BaseAppStartup::DeactivateContext() {}

ISplashScreen& BaseAppStartup::SplashScreen() { return g_splashScreen; }
bool BaseAppStartup::HasSplashScreen() const { return false; }
HINSTANCE BaseAppStartup::GetHInstance() const { return nullptr; }
HINSTANCE BaseAppStartup::GetPrevHInstance() const { return nullptr; }
int BaseAppStartup::GetCmdShow() const { return kNoShowCommand; }
wchar_t* BaseAppStartup::GetCmdLine() { return m_cmdLine; }
const NvxUtils::ICommandLine& BaseAppStartup::CommandLine() const { return m_commandLine; }
IAppStartupInit& BaseAppStartup::AppStartupInit() { return m_init; }
const IAppStartupInit& BaseAppStartup::AppStartupInit() const { return m_init; }

int BaseAppStartup::Run(wchar_t* cmdLine, bool cmdLineFlag)
{
    const ComApartment apartment;
    return Launch(cmdLine, cmdLineFlag);
}

int BaseAppStartup::Run(int argc, const char** argv)
{
    CString joined;
    for (int index = 0; argv && index < argc; ++index)
    {
        const CString argument = NvxUtils::DataEncoding::AnsiDecode(argv[index], GetACP());
        if (!argument.IsEmpty())
            joined += argument + L' ';
    }
    m_joinedArguments = joined.Trim().GetString();
    return Run(m_joinedArguments.data(), true);
}

int BaseAppStartup::Launch(wchar_t* cmdLine, bool cmdLineFlag)
{
    InitializeCommonStartupElements(cmdLine, cmdLineFlag);
    SetResourceDirectories();
    return LoadAppDll() ? RunAppDll() : kApplicationNotLoaded;
}

void BaseAppStartup::InitializeCommonStartupElements(wchar_t* cmdLine, bool cmdLineFlag)
{
    m_cmdLine = cmdLine;
    m_commandLine.SetCommandLine(cmdLine, cmdLineFlag);
    ParseCmdLine();
    SetAppInfo(*this, m_init);
}

void BaseAppStartup::ParseCmdLine()
{
    const NvxUtils::ICommandLine& switches = CommandLine();
    m_dde = switches.HasSwitch(L"DDE");
    m_automation = switches.HasSwitch(L"Automation");
    const bool embedding = switches.HasSwitch(L"Embedding");
    m_embedding = embedding && !m_automation;
    m_comAutomation = embedding && m_automation;
    m_printFull = switches.HasSwitch(L"Print");
    m_printABB = switches.HasSwitch(L"P");
    m_noSplash = switches.HasSwitch(L"NoSplash");
    m_noStartupInitialAction = switches.HasSwitch(L"NoStartupInitialAction");
    m_noUI = switches.HasSwitch(L"NoUI");
}

void BaseAppStartup::SetResourceDirectories()
{
    const CString icons = SystemIOFS::Path::Within(INIGetDataDir(), L"Icons");
    const CString programs = INIGetProgramsDir();
    Framework::Resources::SetResourceDirectories(INIGetLangRelDataDir(), programs, icons);
}

bool BaseAppStartup::LoadAppDll()
{
    m_application->Load();
    return m_application->IsLoaded();
}

int BaseAppStartup::RunAppDll()
{
    if (!m_application->IsLoaded())
        return 0;

    const auto startApp = m_application->GetExport<int (*)(IAppStartup*)>("StartApp");
    if (!startApp)
        throw CString(L"Unable to run the application dll");
    return startApp(this);
}

WinAppStartup::WinAppStartup(IAppStartupInit& init)
    : BaseAppStartup(init), m_comInitialized(SUCCEEDED(CoInitialize(nullptr)))
{
}

WinAppStartup::~WinAppStartup()
{
    if (m_comInitialized)
        CoUninitialize();
}

HINSTANCE WinAppStartup::GetHInstance() const { return m_instance; }
HINSTANCE WinAppStartup::GetPrevHInstance() const { return m_previous; }

int WinAppStartup::Run(HINSTANCE instance, HINSTANCE previous, wchar_t* cmdLine, int)
{
    m_instance = instance;
    m_previous = previous;
    return Launch(cmdLine, false);
}
