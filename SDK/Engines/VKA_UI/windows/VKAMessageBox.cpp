#include "VKA_UI/windows/VKAMessageBox.h"

#include "nvxvka/base/Escape.h"
#include "nvxvka/base/TextHelpers.h"
#include "platform/Text.h"
#include "resources/Resource.h"

namespace
{
constexpr SIZE kSize{400, 160};

int IconType(UINT type) noexcept
{
    switch (type & MB_ICONMASK)
    {
    case MB_ICONQUESTION: return 2;
    case MB_ICONWARNING: return 3;
    case MB_ICONINFORMATION: return 4;
    default: return 0;
    }
}

int DefaultButton(UINT type) noexcept
{
    switch (type & MB_DEFMASK)
    {
    case MB_DEFBUTTON2: return 1;
    case MB_DEFBUTTON3: return 2;
    case MB_DEFBUTTON4: return 3;
    default: return 0;
    }
}

// Any page can supply the text, and the box is a local file: markup in it would run with a local file's rights.
CString AsParagraph(const CString& text)
{
    CString html = L"<p>";
    WStringTokenizer lines(text, L"\n");
    CString line;
    for (const wchar_t* separator = L""; lines.NextToken(line); separator = L"<br/>")
        html += separator + EscapeXmlText(line);

    // HTML, as the browser's older modes know it, has no name for the apostrophe.
    html.Replace(L"&apos;", L"&#39;");
    return html + L"</p>";
}
} // namespace

CVKAMessageBox::CVKAMessageBox(WVKACoreMap* coreMap, HMODULE resourceModule, HWND parent, CString text, CString caption,
                               UINT type)
    : CVKAPageDialog(coreMap, nullptr, nullptr, IDD_MESSAGE_DIALOG, resourceModule, parent),
      m_caption(std::move(caption)), m_text(std::move(text)), m_type(type)
{
    SetDialogWidth(kSize.cx);
    SetDialogHeight(kSize.cy);
}

bool CVKAMessageBox::OnInitDialog()
{
    const int buttons = (m_type & MB_TYPEMASK) == MB_YESNO ? MB_YESNO : MB_OK;
    SetAssetURL(L"messagebox", FormatText(L"buttontype=%d&icontype=%d&defaultbutton=%d", buttons, IconType(m_type),
                                          DefaultButton(m_type)));
    return CVKAPageDialog::OnInitDialog();
}

void CVKAMessageBox::OnTitleChange(const CString& /*title*/) { SetWindowTextW(Handle(), m_caption); }

bool CVKAMessageBox::OnVKACommand(const VkaCommand& command, IWebBrowser2* frame)
{
    if (IsTakenByHost(command))
        return true;

    switch (command.id)
    {
    case VkaCommandId::ContainerLoaded:
        SetElementInnerHTML(L"message_content", AsParagraph(m_text));
        SetResult(kVkaSuccess);
        break;
    case VkaCommandId::Continue: Finish(kVkaSuccess, IDOK); break;
    case VkaCommandId::CanContinue: Finish(kVkaSuccess, IDYES); break;
    case VkaCommandId::Cancel: Finish(kVkaSuccess, IDNO); break;
    default: return CVKAPage::OnVKACommand(command, frame);
    }
    return true;
}
