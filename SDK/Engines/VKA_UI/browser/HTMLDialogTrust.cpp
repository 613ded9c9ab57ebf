// The pages that the dialog counts as its engine's own.
#include "VKA_UI/browser/HTMLDialog.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/core/VKACoreMap.h"
#include "VKA_UI/browser/Html.h"
#include "VKA_UI/browser/NavigationGate.h"

// A folder as the first page would make its parent the engine's, with all that lies below it, a profile or a drive.
void CVKAHTMLDialog::RememberStartFolder(std::wstring_view url)
{
    const std::optional<CString> path = Html::FilePathOf(url);
    const CString page = path ? RealPlaceOfFile(*path) : CString();
    m_startFolder = Html::IsLocalFile(page) ? FolderOf(page) : CString();
}

// Caches may switch, and folders come and go, while the window is open, so they are looked up anew every time.
std::vector<CString> CVKAHTMLDialog::PageFolders() const
{
    std::vector<CString> folders{m_startFolder};
    for (WVKACoreBase* const core : m_coreMap ? m_coreMap->GetAllCores() : std::vector<WVKACoreBase*>())
    {
        if (const CMessageStorageInfo* const storage = core->GetMessageStorageInfo())
        {
            folders.push_back(storage->GetUserCachePath(true, L""));
            folders.push_back(storage->GetUserCachePath(false, L""));
            folders.push_back(storage->GetCommonCachePath(L""));
        }
        if (IWorkflowProvider* const workflows = core->GetMessageWorkflow())
            folders.push_back(workflows->GetBasePath());
        if (!core->LanguageFolder().IsEmpty())
            folders.push_back(JoinPath(core->LanguageFolder(), L"VKAUI"));
    }
    return folders;
}

bool CVKAHTMLDialog::IsEnginePage(std::wstring_view location) const { return IsPageBelow(location, PageFolders()); }
