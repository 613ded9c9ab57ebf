#include "config/Resources.h"

#include "config/MachineRegistry.h"
#include "config/TextFormats.h"
#include "NvxFolders.h"
#include "NvxResources.h"
#include "platform/Text.h"

using Framework::Resources::GetString;

namespace
{
constexpr wchar_t kFullVersionFormat[] = L"cd781691-5ad2-402a-82e1-8d35714aee99";
constexpr wchar_t kShortVersionFormat[] = L"b13f9428-7845-49ec-b21a-46be7232cc10";
constexpr wchar_t kTwoUpdatesFormat[] = L"725e917f-0eb2-43a1-a01d-90c324119c1e";
constexpr wchar_t kOneUpdateFormat[] = L"e170e09d-78ed-42f0-a22b-f7bffc3e6b56";
constexpr wchar_t kServicePackLabel[] = L"bf3f39b1-91bd-4d74-b382-e202bc7d41d1";
constexpr wchar_t kHotPatchLabel[] = L"2bcef936-f6aa-46bd-8a95-81566743eca3";

// A slip in a translation costs the text, not the process.
template <typename First, std::same_as<First>... Rest>
CString FormatResource(const wchar_t* id, const First& first, const Rest&... rest)
{
    const CString format = GetString(id);
    const wchar_t* conversions = std::is_integral_v<First> ? L"diuxX" : L"s";
    return FormatAsksOnlyFor(format, conversions, 1 + sizeof...(rest)) ? FormatText(format, first, rest...) : CString();
}
} // namespace

const wchar_t* Resources::GetVersionTextB(bool full)
{
    return VersionText(m_versionB, &IAppStartupInit::GetVersionNumbersB, full);
}

const wchar_t* Resources::GetVersionTextA(bool full)
{
    return VersionText(m_versionA, &IAppStartupInit::GetVersionNumbersA, full);
}

const wchar_t* Resources::VersionText(VersionTexts& texts, GetNumbers getNumbers, bool full)
{
    if (const NvxUtils::ReadLock lock(m_lock); !texts.full.IsEmpty())
        return (full ? texts.full : texts.brief).GetString();

    // Made outside the lock, since the host's numbers may come from code that asks for a version text itself.
    int numbers[4] = {};
    (ApplicationInfo::Settings().*getNumbers)(numbers[0], numbers[1], numbers[2], numbers[3]);
    const CString fullText = FormatResource(kFullVersionFormat, numbers[0], numbers[1], numbers[2], numbers[3]);
    const CString brief = FormatResource(kShortVersionFormat, numbers[0]);

    const NvxUtils::WriteLock lock(m_lock);
    if (texts.full.IsEmpty())
    {
        texts.full = fullText;

        // A caller may still hold the short text of an earlier attempt.
        if (brief != texts.brief)
            texts.brief = brief;
    }
    return (full ? texts.full : texts.brief).GetString();
}

CString Resources::GetUpdateLevelText()
{
    const CString productKey = INIGetRegistryProductKey();
    const CString servicePack = ReadMachineString(productKey, L"SP");
    const CString hotPatch = ReadMachineString(productKey, L"HP");

    if (!servicePack.IsEmpty() && !hotPatch.IsEmpty())
        return FormatResource(kTwoUpdatesFormat, GetString(kServicePackLabel), servicePack, GetString(kHotPatchLabel),
                              hotPatch);
    if (!servicePack.IsEmpty())
        return FormatResource(kOneUpdateFormat, GetString(kServicePackLabel), servicePack);
    if (!hotPatch.IsEmpty())
        return FormatResource(kOneUpdateFormat, GetString(kHotPatchLabel), hotPatch);
    return {};
}
