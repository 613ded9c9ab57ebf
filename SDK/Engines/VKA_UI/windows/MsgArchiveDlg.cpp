#include "VKA_UI/windows/MsgArchiveDlg.h"

#include "interfaces/IPrivateMessagingSystem.h"
#include "VKA_UI/pages/VKAMessagePage.h"
#include "VKA_UI/windows/DeclaredSize.h"
#include "VKA_UI/windows/PageLocation.h"

#include <algorithm>

namespace
{
constexpr SIZE kDefaultBodySize{190, 190};
constexpr int kSmallestBodyExtent = 20;
constexpr size_t kMessagesMeasured = 20;

// What the page needs around its two columns.
constexpr int kExtraWidth = 42;
constexpr int kExtraHeight = 56;
} // namespace

CMsgArchiveDlg::CMsgArchiveDlg(WVKACoreMap* coreMap, UINT templateId, HWND parent,
                               IPrivateMessagingSystem* messagingSystem, HMODULE resourceModule,
                               const wchar_t* messageIds, const wchar_t* title)
    : WDIMsgUXDlg(coreMap, templateId, parent, messagingSystem, resourceModule, title)
{
    AdoptPage(Owned<IVKAPage>(new CMsgArchivePage(coreMap, this, messagingSystem, MessageData(), L"MsgWnd")));
    SetMsgIDList(messageIds);
    SetDialogWidth(kDefaultBodySize.cx);
    SetDialogHeight(kDefaultBodySize.cy);
}

CString CMsgArchiveDlg::LocatePage(WVKACoreBase* core) { return ::LocatePage(core, L"msgarchive", L"MsgArchive.htm"); }

void CMsgArchiveDlg::SetURL(const wchar_t* url) { WDIMsgUXDlg::SetURL(m_filter.AppendTo(OrEmpty(url))); }

void CMsgArchiveDlg::NavigateTo(const wchar_t* url)
{
    WDIMsgUXDlg::SetURL(url);
    NavigateToPage();
}

bool CMsgArchiveDlg::OnInitDialog()
{
    SetURL(LocatePage(GetMainCore()));

    const SIZE body = FindBodySize();
    SetDialogWidth(2 * body.cx + kExtraWidth);
    SetDialogHeight(body.cy + kExtraHeight);
    return WDIMsgUXDlg::OnInitDialog();
}

// The first messages are asked in turn, until what they have declared between them is a usable size.
SIZE CMsgArchiveDlg::FindBodySize() const
{
    IMessageData* const data = MessageData();
    if (!data)
        return kDefaultBodySize;

    std::vector<IXMLDOMNodePtr> messages = Dom::Items(MessagingSystem()->SelectMessageList(L"", true, nullptr));
    messages.resize(std::min(messages.size(), kMessagesMeasured));

    SIZE size{};
    for (const IXMLDOMNodePtr& message : messages)
    {
        size.cx = DeclaredExtent(*data, message, L"body", L"width").value_or(size.cx);
        size.cy = DeclaredExtent(*data, message, L"body", L"height").value_or(size.cy);
        if (size.cx >= kSmallestBodyExtent && size.cy >= kSmallestBodyExtent)
            return size;
    }
    return kDefaultBodySize;
}
