#include "downloads/dialogs/UpdateHelperChoice.h"

#include "downloads/jobs/UpdateHelperTask.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/base/System.h"
#include "platform/Text.h"

#include <shellapi.h>

namespace
{
constexpr wchar_t kInstalledKey[] = L"Software\\Nuvix\\ZPT\\2.0";
constexpr wchar_t kCurrentVersionKey[] = L"Software\\Nuvix\\ZPT\\Current Version";
constexpr wchar_t kUpdateFrequency[] = L"UpdateFrequency";

// Empty when neither of the recorded paths names a file.
CString FindHelper()
{
    for (const wchar_t* name : {L"InstallPath64", L"InstallPath32"})
    {
        const WStringEx path = RegReadValue64(HKEY_USERS, JoinPath(L".DEFAULT", kCurrentVersionKey), name);
        if (FileExists(path))
            return path;
    }
    return {};
}

bool HaveHelperScheduleItself(const CString& helperPath, ZptFrequency frequency)
{
    if (frequency > ZptFrequency::Monthly)
        return false;

    // The helper counts from -1.
    const CString arguments = FormatText(L"-schedule %d", static_cast<int>(frequency) - 1);
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.lpVerb = L"runas";
    request.lpFile = helperPath;
    request.lpParameters = arguments;
    request.nShow = SW_HIDE;
    return ShellExecuteExW(&request);
}
} // namespace

bool IsZptInstalled() { return RegKeyExists64(HKEY_LOCAL_MACHINE, kInstalledKey); }

bool IsTrayExcluded(const CString& licenseId) { return LicenseRegistry::GetTrayExclude(licenseId); }

bool SetTrayExclude(const CString& licenseId) { return LicenseRegistry::SetTrayExclude(licenseId, true); }

bool GetZptUpdateFrequency(ZptFrequency& frequency)
{
    const std::optional<DWORD> stored = RegReadDWord64(HKEY_CURRENT_USER, kCurrentVersionKey, kUpdateFrequency);
    if (stored)
        frequency = static_cast<ZptFrequency>(*stored);
    return stored.has_value();
}

bool SetZptUpdateFrequency(ZptFrequency frequency)
{
    return RegSetDWordValue(HKEY_CURRENT_USER, kCurrentVersionKey, kUpdateFrequency, static_cast<DWORD>(frequency));
}

bool ScheduleZptTask(const CString& helperPath, ZptFrequency frequency)
{
    if (!IsProcessElevated())
        return HaveHelperScheduleItself(helperPath, frequency);
    if (frequency == ZptFrequency::Never)
        return UpdateHelperTask::DeleteCoreTask();

    // The kinds of task have the numbers of the frequencies.
    return UpdateHelperTask::Create(kUpdateHelperCoreTask, helperPath, L"/t", L"Users",
                                    static_cast<TaskKind>(frequency));
}

bool ApplyUpdateHelperChoice(const CString& licenseId, const CString& sourceId, ZptFrequency frequency)
{
    const bool identified = !licenseId.IsEmpty() || !sourceId.IsEmpty();
    if (identified && IsTrayExcluded(licenseId) && !LicenseRegistry::SetTrayExclude(licenseId, false))
        return false;

    const CString helper = FindHelper();
    return !helper.IsEmpty() && ScheduleZptTask(helper, frequency) && SetZptUpdateFrequency(frequency);
}
