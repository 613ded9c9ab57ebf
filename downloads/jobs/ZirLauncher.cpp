#include "downloads/jobs/ZirLauncher.h"

#include "interfaces/IWorkflowProvider.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/System.h"

#include <optional>

namespace
{
int WaitServingMessages(HANDLE process)
{
    constexpr DWORD kSliceMs = 500;

    std::optional<int> quitCode;
    while (WaitForSingleObject(process, kSliceMs) == WAIT_TIMEOUT)
    {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            continue;
        if (message.message == WM_QUIT)
            quitCode = static_cast<int>(message.wParam);
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    // It was meant for the host's own loop.
    if (quitCode)
        PostQuitMessage(*quitCode);

    DWORD exitCode = 0;
    GetExitCodeProcess(process, &exitCode);
    return static_cast<int>(exitCode);
}
} // namespace

CString GetZirDownloadsFolder()
{
    const WStringEx common = GetCommonAppDataFolder();
    return common.IsEmpty() ? CString() : FormatText(L"%s\\Nuvix\\Downloads", common);
}

CString BuildZirParameters(const CString& paramsFile, ZirTrigger trigger, IWorkflowProvider* provider)
{
    // The download manager expects exactly these blanks, the doubled one too.
    CString parameters = FormatText(L"-file=\"%s\" -launch=%d ", paramsFile, static_cast<int>(trigger));
    if (provider)
        parameters += FormatText(L" -uibase=\"%s\"", provider->GetBasePath());
    return parameters;
}

int LaunchZIREXE(const wchar_t* folder, const wchar_t* parameters, bool wait, UniqueHandle* process)
{
    const CString program = CString(folder) + L"ZIR.exe";
    std::wstring commandLine = std::wstring(L"NuvixDownloadMgr ") + OrEmpty(parameters);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &created);
    const UniqueHandle thread(created.hThread);
    UniqueHandle started(created.hProcess);
    Log(LogLevel::Verbose, L"::LaunchZIREXE - procId: %d, prochandle: 0x%X", created.dwProcessId,
        HandleToULong(started.Get()));

    const int exitCode = started && wait ? WaitServingMessages(started.Get()) : 0;
    if (process)
        *process = std::move(started);
    return exitCode;
}
