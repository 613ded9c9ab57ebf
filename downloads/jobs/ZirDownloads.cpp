#include "downloads/jobs/ZirDownloads.h"

#include "nvxvka/base/Paths.h"
#include "nvxvka/base/UrlComponentsBuffer.h"

#include <objbase.h>

namespace
{
std::optional<CString> FindPathOf(const CString& url)
{
    UrlComponentsBuffer components;
    return components.Crack(url) ? std::optional<CString>(components.lpszUrlPath) : std::nullopt;
}
} // namespace

CString CZirDownloadItem::GetGuidString() const
{
    constexpr int kRoom = 39;
    wchar_t text[kRoom]{};
    StringFromGUID2(guid, text, kRoom);
    return text;
}

void CZirDownloadItem::SetGuidFromString(const CString& text)
{
    // Not CLSIDFromString, which would look other texts up as class names.
    if (FAILED(IIDFromString(text, &guid)))
        guid = GUID_NULL;
}

CString CZirDownloadItem::GetLocalFileName(const CString& folder) const
{
    if (!saveAs.IsEmpty())
        return JoinPath(folder, saveAs);

    const std::optional<CString> path = FindPathOf(url);
    return path ? JoinPath(folder, FileNameOf(*path)) : FileNameOf(url);
}

bool CZirDownloadItem::StaysInside(const CString& folder) const
{
    // A URL that ends in a slash names no file, and leaves the choice to the download manager. Without a folder the
    // name is taken in the current one, and must stay inside that.
    const CString name = GetLocalFileName({});
    return name.IsEmpty() || JoinUntrustedPath(folder.IsEmpty() ? CString(L".") : folder, name);
}

uint64_t CZirDownloads::GetTotalSize() const
{
    uint64_t total = 0;
    for (const CZirDownloadItem& item : items)
        total += static_cast<uint64_t>(item.size);
    return total;
}
