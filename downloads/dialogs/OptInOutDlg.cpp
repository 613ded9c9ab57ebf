#include "downloads/dialogs/OptInOutDlg.h"

#include "downloads/dialogs/UpdateHelperChoice.h"
#include "downloads/dialogs/VKAOptInOutPage.h"
#include "nvxvka/core/UrlParameter.h"
#include "nvxvka/core/VKACoreMap.h"
#include "VKA_UI/browser/Html.h"
#include "VKA_UI/pages/PageTokens.h"
#include "VKA_UI/windows/PageLocation.h"

namespace
{
constexpr SIZE kSize{650, 136};

ZptFrequency FrequencyFor(const CString& licenseId)
{
    if (IsTrayExcluded(licenseId))
        return ZptFrequency::Never;
    ZptFrequency frequency = ZptFrequency::Daily;
    GetZptUpdateFrequency(frequency);
    return frequency;
}
} // namespace

COptInOutDlg::COptInOutDlg(WVKACoreMap* coreMap, UINT templateId, HWND parent, IPrivateMessagingSystem* messagingSystem,
                           HMODULE resourceModule)
    : WDIMsgUXDlg(coreMap, templateId, parent, messagingSystem, resourceModule, nullptr),
      m_page(new CVKAOptInOutPage(coreMap, this))
{
    AdoptPage(Owned<IVKAPage>(m_page));
    SetDialogWidth(kSize.cx);
    SetDialogHeight(kSize.cy);
}

bool COptInOutDlg::OnInitDialog()
{
    CString url = LocatePage(GetMainCore(), L"optinout", L"OptInOut.htm");
    if (!url.IsEmpty() && IsZptInstalled())
    {
        const ZptFrequency frequency = FrequencyFor(WithTokensReplaced(CoreMap(), L"<license>"));
        AppendUrlParameter(url, kZptFrequencyParameter, FormatText(L"%d", static_cast<int>(frequency)));
    }
    SetURL(url);
    return WDIMsgUXDlg::OnInitDialog();
}

void COptInOutDlg::OnDocumentComplete(IWebBrowser2* frame, const CString& url)
{
    WDIMsgUXDlg::OnDocumentComplete(frame, url);
    const auto form = Html::FormById(GetHtmlDocument(), L"options");
    for (const auto& [name, option] : kOptInBoxes)
    {
        if (const std::optional<bool> ticked = GetOptionState(option))
            Html::SetChecked(Html::InputByName(form, name), *ticked);
    }
}

// The rule that the engine itself obeys: a refusal that was shown as consent would be saved as consent.
std::optional<bool> COptInOutDlg::GetOptionState(const wchar_t* option)
{
    WVKACoreBase* const core = MessagingSystem() ? GetMainCore() : nullptr;
    if (!core)
        return std::nullopt;

    const std::optional<bool> allowed = NVXVKA::CMsgPolicy(core->GetMsgPolicyStore()).FindOptionAllowed(option);
    m_page->NoteShownBox(option, allowed.value_or(false), !allowed);
    return allowed.value_or(false);
}
