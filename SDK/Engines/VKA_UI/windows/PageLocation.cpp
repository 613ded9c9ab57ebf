#include "VKA_UI/windows/PageLocation.h"

#include "nvxvka/base/Paths.h"
#include "nvxvka/core/VKACoreBase.h"

CString LocateAsset(WVKACoreBase* core, const wchar_t* asset)
{
    IWorkflowProvider* const workflows = core ? core->GetMessageWorkflow() : nullptr;
    return workflows ? workflows->LocateAsset(asset) : WStringEx();
}

CString LocatePage(WVKACoreBase* core, const wchar_t* asset, const wchar_t* installedFile)
{
    CString page = LocateAsset(core, asset);
    if (page.IsEmpty() && core && !core->LanguageFolder().IsEmpty())
        page = JoinPath(core->LanguageFolder(), L"VKAUI", installedFile);
    return page;
}
