// The commands that start another program. Any web page can give a command, so each of these asks who gave it.
#include "VKA_UI/pages/VKAPage.h"

#include "downloads/jobs/ZirParamHandler.h"
#include "downloads/jobs/ZirParamsText.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/System.h"
#include "nvxvka/base/TextHelpers.h"
#include "nvxvka/core/VKACoreMap.h"
#include "VKA_UI/pages/PageTokens.h"

#include <algorithm>

namespace
{
constexpr bool kNoWait = true;

// The members of a window that run a text, or a "javascript:" address.
constexpr std::wstring_view kScriptRunners[] = {
    L"eval",     L"execScript", L"setTimeout",      L"setInterval",
    L"navigate", L"open",       L"showModalDialog", L"showModelessDialog",
};

bool MayStartProgram(const VkaCommand& command)
{
    if (!command.trusted)
    {
        Log(LogLevel::Normal, L"OnVKACommand - %s refused, it did not come from a local page: %s", command.Name(),
            command.sourceUrl);
    }
    return command.trusted;
}

bool IsWebOrMailAddress(std::wstring_view url) noexcept
{
    return StartsWithNoCase(url, L"http://") || StartsWithNoCase(url, L"https://") || StartsWithNoCase(url, L"mailto:");
}

CString JobFileOf(CString location)
{
    location.MakeLower();
    for (const std::wstring_view scheme : {L"file:///", L"file://"})
    {
        if (StartsWithNoCase(location, scheme))
            return PercentUnescaped(std::wstring_view(location).substr(scheme.size())).value_or(location);
    }
    return location;
}

// The cause is 1 for a file that cannot be opened, and 0 for one that holds no job.
void LogUnreadableJob(const CString& path)
{
    const UniqueHandle file(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    const DWORD error = file ? ERROR_SUCCESS : GetLastError();
    const std::wstring message = file ? L"The file holds no job." : ComError(HRESULT_FROM_WIN32(error)).Message();
    Log(LogLevel::Normal,
        L"ProcessZIRCommand - Could not open details file at: %s ErrorMessage is %s Cause is %d OsError is %d ", path,
        message, file ? 0 : 1, error);
}
} // namespace

// Script that a web page got into a local one could send that web page away, and would be trusted from then on.
std::optional<CString> CVKAPage::FunctionNamedBy(const VkaCommand& command, const wchar_t* parameter)
{
    const CString name = command.Text(parameter);
    const bool runsScript =
        std::ranges::any_of(kScriptRunners, [&](std::wstring_view runner) { return EqualsNoCase(runner, name); });
    return runsScript && !MayStartProgram(command) ? std::nullopt : command.Find(parameter);
}

void CVKAPage::FullBrowse(const VkaCommand& command) const
{
    // It is the address with its tokens replaced that is opened, so that is the one to look at.
    const CString url = WithTokensReplaced(GetCore(), command.Text(L"url"));
    if (!url.IsEmpty() && (IsWebOrMailAddress(url) || MayStartProgram(command)))
        ShellOpen(OwnerWindow(), url, {});
}

// The job's parameters stand in the file of the page that gives the command.
void CVKAPage::ProcessZIRCommand(const VkaCommand& command) const
{
    Log(LogLevel::Normal, L"Calling Process ZIR Command -URL: %s - Params: %s", command.sourceUrl, command.query);
    if (!MayStartProgram(command))
        return;

    const CString path = JobFileOf(command.sourceUrl.IsEmpty() ? m_url : command.sourceUrl);
    const auto job = ExtractTextBetweenMarkers(path, kZirParamsStartMarker, kZirParamsEndMarker);
    if (!job)
        LogUnreadableJob(path);
    else if (WVKACoreBase* const core = GetMainCore())
    {
        CZirParamHandler handler;
        core->LaunchZIREXE(&handler, {.text = *job, .length = job->GetLength(), .sourcePath = path}, kNoWait);
    }
}

void CVKAPage::OpenProgram(const VkaCommand& command)
{
    if (!MayStartProgram(command))
        return;

    const CString parameters = command.Text(L"param");
    if (const CString program = command.Text(L"programname"); !program.IsEmpty())
    {
        if (ShellOpen(nullptr, program, {}, parameters))
            m_lastResult = kVkaSuccess;
    }
    else if (const CString associated = Trimmed(GetAssociatedOpenCommand(command.Text(L"extension")), L"\" ");
             !associated.IsEmpty())
        ShellOpen(nullptr, associated, {}, parameters);
}
