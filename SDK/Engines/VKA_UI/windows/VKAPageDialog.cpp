#include "VKA_UI/windows/VKAPageDialog.h"

#include "nvxvka/core/VKACoreBase.h"
#include "VKA_UI/windows/PageLocation.h"

CVKAPageDialog::CVKAPageDialog(WVKACoreMap* coreMap, WVKACoreBase* core, IMessageData* messageData, UINT templateId,
                               HMODULE resourceModule, HWND parent)
    : CVKAHTMLDialog(coreMap, core, templateId, resourceModule, parent), CVKAPage(coreMap, this, messageData)
{
    CVKAPage::SetCore(core);
    SetPage(this);
}

void CVKAPageDialog::SetAssetURL(const wchar_t* name, const CString& query)
{
    const CString file = LocateAsset(GetCore(), name);
    if (!file.IsEmpty())
        SetURL(file + L"?" + query);
}

bool CVKAPageDialog::IsTakenByHost(const VkaCommand& command)
{
    const bool taken = OfferCommandToHost(command);
    if (taken)
        SetResult(kVkaSuccess);
    return taken;
}

void CVKAPageDialog::Finish(int pageResult, int modalResult)
{
    SetResult(pageResult);
    CloseHostDialog(modalResult);
}
