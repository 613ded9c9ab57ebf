#include "downloads/dialogs/VKAOptInOutPage.h"

#include "downloads/dialogs/UpdateHelperChoice.h"
#include "nvxvka/core/VKACoreMap.h"
#include "platform/Text.h"
#include "VKA_UI/pages/PageTokens.h"

namespace
{
const wchar_t* FeatureOf(ZptFrequency frequency) noexcept
{
    switch (frequency)
    {
    case ZptFrequency::Never: return L"ZPT_EXCLUDE";
    case ZptFrequency::Daily: return L"ZPT_INCLUDE_DAY";
    case ZptFrequency::Weekly: return L"ZPT_INCLUDE_WEEK";
    default: return L"ZPT_INCLUDE_MONTH";
    }
}
} // namespace

bool CVKAOptInOutPage::OnVKACommand(const VkaCommand& command, IWebBrowser2* frame)
{
    SetResult(kVkaFailure);
    if (command.id != VkaCommandId::Continue)
        return CVKAPage::OnVKACommand(command, frame);

    for (const auto& [name, option] : kOptInBoxes)
        ApplyCheckbox(name, option);
    ApplyUpdateHelperOption();
    SetResult(kVkaSuccess);
    CloseHostDialog(IDOK);
    return true;
}

void CVKAOptInOutPage::NoteShownBox(const wchar_t* option, bool ticked, bool guessed)
{
    if (guessed)
        m_guessedBoxes[option] = ticked;
    else
        m_guessedBoxes.erase(option);
}

bool CVKAOptInOutPage::ApplyCheckbox(const wchar_t* name, const wchar_t* option) const
{
    const CString value = StoredParam(name).value_or(CString());
    const bool ticked = EqualsNoCase(value, L"true");
    WVKACoreMap* const cores = GetCoreMap();
    if (!cores || (!ticked && !EqualsNoCase(value, L"false")))
        return false;

    // The file may have been let go since the box was set: an untouched guess would overwrite the user's choice.
    if (const auto guess = m_guessedBoxes.find(option); guess != m_guessedBoxes.end() && guess->second == ticked)
        return false;

    constexpr bool kMachineWide = false;
    const bool saved =
        cores->SetMessagePolicyOption(option, ticked ? PolicyValue::kOptIn : PolicyValue::kOptOut, kMachineWide);
    CountFeature(ToUpper(option) + (ticked ? L"_OPT_IN" : L"_OPT_OUT"));
    return saved;
}

bool CVKAOptInOutPage::ApplyUpdateHelperOption() const
{
    const std::optional<CString> value = StoredParam(kZptFrequencyParameter);
    if (!value || !GetCoreMap())
        return false;

    const auto frequency = static_cast<ZptFrequency>(_wtoi(*value));
    const CString licenseId = WithTokensReplaced(GetCoreMap(), L"<license>");
    const CString sourceId = WithTokensReplaced(GetCoreMap(), L"<SourceID>");
    const bool saved = frequency == ZptFrequency::Never ? SetTrayExclude(licenseId)
                                                        : ApplyUpdateHelperChoice(licenseId, sourceId, frequency);
    if (saved)
        CountFeature(FeatureOf(frequency));
    return saved;
}

// The window may have been destroyed while the shell asked for elevation.
void CVKAOptInOutPage::CountFeature(const CString& name) const
{
    if (WVKACoreMap* const cores = GetCoreMap())
        cores->TrackFeatureUsage(L"QVM_" + name);
}
