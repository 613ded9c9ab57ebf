// The commands that start another program. Any web page can give a command, so each of these asks who gave it.
#include "VKA_UI/pages/VKAPage.h"

#include "downloads/jobs/ZirParamHandler.h"
#include "downloads/jobs/ZirParamsText.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/MaskSecrets.h"
#include "nvxvka/base/System.h"
#include "nvxvka/base/TextHelpers.h"
#include "nvxvka/core/VKACoreMap.h"
#include "VKA_UI/browser/Html.h"
#include "VKA_UI/pages/PageTokens.h"

#include <algorithm>

namespace
{
constexpr bool kNoWait = true;

bool IsWebOrMailAddress(std::wstring_view url) noexcept
{
    return Html::IsWebAddress(url) || StartsWithNoCase(url, L"mailto:");
}

// A mail program may take more from an address than a message of text, such as a file to attach. A page that is not
// local gives only the recipient and these. A field's name is compared as the mail program may read it, unescaped.
CString WithTextFieldsOnly(const CString& url)
{
    constexpr std::wstring_view kTextFields[] = {L"subject", L"body", L"cc", L"bcc"};
    const std::wstring_view text = url;
    const size_t query = text.find(L'?');
    if (!StartsWithNoCase(text, L"mailto:") || query == text.npos)
        return url;

    CString kept(text.substr(0, query));
    wchar_t separator = L'?';
    for (std::wstring_view rest = text.substr(query + 1);;)
    {
        const std::wstring_view field = rest.substr(0, rest.find(L'&'));
        const std::wstring_view name = field.substr(0, field.find(L'='));
        const CString unescaped = Html::PercentUnescaped(name).value_or(CString(name));
        if (std::ranges::any_of(kTextFields, [&](std::wstring_view known) { return EqualsNoCase(unescaped, known); }))
        {
            kept += separator;
            kept += field;
            separator = L'&';
        }
        if (field.size() == rest.size())
            return kept;
        rest.remove_prefix(field.size() + 1);
    }
}

CString JobFileOf(CString location)
{
    location.MakeLower();
    for (const std::wstring_view scheme : {L"file:///", L"file://"})
    {
        if (StartsWithNoCase(location, scheme))
            return Html::PercentUnescaped(std::wstring_view(location).substr(scheme.size())).value_or(location);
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

bool CVKAPage::MayStartProgram(const VkaCommand& command)
{
    if (!command.trusted)
    {
        Log(LogLevel::Normal, L"OnVKACommand - %s refused, it did not come from a local page: %s", command.Name(),
            command.sourceUrl);
    }
    return command.trusted;
}

// It is the address with its tokens replaced that is opened, so that is the one to look at. The browser or the mail
// client gets a web or mail address in its command line, where a quote or a space could end it and start an option.
void CVKAPage::FullBrowse(const VkaCommand& command) const
{
    const CString url = WithTokensReplaced(GetCore(), command.Text(L"url"));
    if (url.IsEmpty())
        return;
    if (!IsWebOrMailAddress(url))
    {
        if (MayStartProgram(command))
            ShellOpen(OwnerWindow(), url, {});
    }
    else if (!Html::IsPlainAddress(url))
        Log(LogLevel::Normal, L"OnVKACommand - FullBrowse refused, the address is not one whole: %s", MaskSecrets(url));
    else if (const CString kept = command.trusted ? url : WithTextFieldsOnly(url); kept == url)
        ShellOpen(OwnerWindow(), url, {});
    else
    {
        Log(LogLevel::Normal,
            L"OnVKACommand - FullBrowse from a page that is not local keeps the recipient, subject, body, cc and bcc "
            L"alone of %s",
            MaskSecrets(url));
        ShellOpen(OwnerWindow(), kept, {});
    }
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
