#pragma once

#include "dimsgux/store/MsgPolicy.h"
#include "VKA_UI/pages/VKAPage.h"

#include <map>

// A check box of the opt-in page: the name of its input and of its stored parameter, and the option that it stands for.
struct OptInBox
{
    const wchar_t* name;
    const wchar_t* option;
};

inline constexpr OptInBox kOptInBoxes[] = {
    {L"allmsgschbx", PolicyOption::kCommunication},
    {L"autoupdateschbx", PolicyOption::kAutoUpdate},
};

// The page of COptInOutDlg. Its script stores the user's choices with "StoreParam", and "Continue" applies those that
// it has stored.
class CVKAOptInOutPage final : public CVKAPage
{
public:
    CVKAOptInOutPage(WVKACoreMap* coreMap, IVKAHTMLDialog* dialog) noexcept : CVKAPage(coreMap, dialog, nullptr) {}

    bool OnVKACommand(const VkaCommand& command, IWebBrowser2* frame) override;

    // The dialog tells what an option's box shows, and whether that is only a guess because the policy could not be
    // read. A guess is not the user's choice: Continue then saves the option only when the box says otherwise.
    void NoteShownBox(const wchar_t* option, bool ticked, bool guessed);

private:
    // Both answer whether a choice was made and saved.
    bool ApplyCheckbox(const wchar_t* name, const wchar_t* option) const;
    bool ApplyUpdateHelperOption() const;

    void CountFeature(const CString& name) const;

    // The options whose box shows a guess, and the state it shows.
    std::map<CString, bool> m_guessedBoxes;
};
