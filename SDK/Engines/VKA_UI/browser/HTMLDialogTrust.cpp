// The pages that the dialog counts as its engine's own.
#include "VKA_UI/browser/HTMLDialog.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/core/VKACoreMap.h"
#include "VKA_UI/browser/Html.h"

#include <algorithm>

namespace
{
// Where a page on a drive really lies; empty for any other page, and for one on a drive that leads to a share.
CString RealPlaceOfPage(std::wstring_view location)
{
    const std::optional<CString> path = Html::FilePathOf(location);
    const CString place = path ? RealPlaceOf(*path) : CString();
    return Html::IsLocalFile(place) ? place : CString();
}
} // namespace

void CVKAHTMLDialog::RememberStartFolder(std::wstring_view url)
{
    const CString page = RealPlaceOfPage(url);
    m_startFolder = page.IsEmpty() ? CString() : FolderOf(page);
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

bool CVKAHTMLDialog::IsEnginePage(std::wstring_view location) const
{
    const CString page = RealPlaceOfPage(location);
    if (page.IsEmpty())
        return false;
    const std::vector<CString> folders = PageFolders();
    return std::ranges::any_of(folders, [&](const CString& folder) {
        const CString place = folder.IsEmpty() ? CString() : RealPlaceOf(folder);
        return !place.IsEmpty() && IsAtOrBelow(page, place);
    });
}
