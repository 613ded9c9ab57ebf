#include "dimsgux/server/CacheFiles.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/net/HttpTransport.h"
#include "platform/WorkerThread.h"

#include <wininet.h>

#include <algorithm>

namespace
{
// The file that a "localpath" names, with its folder created.
std::optional<WStringEx> PrepareTarget(const CString& folder, const CString& localPath)
{
    std::optional<WStringEx> path = JoinUntrustedPath(folder, localPath);
    if (!path)
        Log(LogLevel::Normal, L"Error, the local path is not inside the cache: %s", localPath);
    return path && CreateFolderTree(FolderOf(*path)) ? path : std::nullopt;
}

bool WriteContentFile(const CString& folder, IXMLDOMNode* content)
{
    const CString localPath = Dom::Attribute(content, L"localpath");
    if (localPath.IsEmpty())
        return true;
    const std::optional<WStringEx> path = PrepareTarget(folder, localPath);
    if (!path)
        return false;

    const std::string bytes = ToUtf8(Dom::Text(content));
    if (bytes.empty())
        return true;
    if (!ReplaceFileContents(*path, bytes))
        return false;
    Dom::SetText(content, L"");
    return true;
}

// Empty for a file that cannot be read, which is then fetched whatever its age.
CString BuildIfModifiedSinceHeader(const CString& path)
{
    const UniqueHandle file(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    FILETIME written;
    SYSTEMTIME fields;
    wchar_t date[INTERNET_RFC1123_BUFSIZE];
    if (!file || !GetFileTime(file.Get(), nullptr, nullptr, &written) || !FileTimeToSystemTime(&written, &fields) ||
        !InternetTimeFromSystemTimeW(&fields, INTERNET_RFC1123_FORMAT, date, sizeof date))
        return {};
    return FormatText(L"If-Modified-Since: %s \r\n", date);
}
} // namespace

namespace NVXVKA
{
bool WriteContentFiles(const CString& folder, IXMLDOMNode* entry)
{
    return std::ranges::all_of(Dom::SelectNodes(entry, L".//contents/content"),
                               [&](const IXMLDOMNodePtr& content) { return WriteContentFile(folder, content); });
}

void ProcessDownloads(const CString& folder, IXMLDOMNode* node)
{
    for (const IXMLDOMNodePtr& download : Dom::SelectNodes(node, L".//downloads/download"))
    {
        const CString url = Dom::Attribute(download, L"url");
        if (url.IsEmpty() || ThisWorker::StopRequested())
            continue;
        if (const std::optional<WStringEx> path = PrepareTarget(folder, Dom::Attribute(download, L"localpath")))
            HttpGetToFile(url, *path, BuildIfModifiedSinceHeader(*path));
    }
}
} // namespace NVXVKA
