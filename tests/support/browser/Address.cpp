#include "tests/support/browser/Address.h"

#include "platform/FileContents.h"
#include "platform/Handle.h"
#include "platform/Text.h"

#include <shlwapi.h>
#include <wininet.h>

#include <cstdio>

namespace standin
{
namespace
{
using Internet = Unique<HINTERNET, InternetCloseHandle>;

template <typename Convert>
std::wstring Converted(Convert convert)
{
    wchar_t text[INTERNET_MAX_URL_LENGTH] = L"";
    DWORD size = ARRAYSIZE(text);
    convert(text, &size);
    return text;
}

std::wstring WithoutQuery(const std::wstring& url) { return url.substr(0, url.find_first_of(L"?#")); }

std::wstring PathOf(const std::wstring& url)
{
    return Converted([&](wchar_t* path, DWORD* size) { PathCreateFromUrlW(WithoutQuery(url).c_str(), path, size, 0); });
}

std::optional<std::string> Download(const std::wstring& url)
{
    if (!url.starts_with(L"http://127.0.0.1:") && !url.starts_with(L"http://localhost:"))
        return std::nullopt;

    const Internet session(InternetOpenW(L"BrowserStandIn", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    const Internet request(InternetOpenUrlW(session.Get(), url.c_str(), nullptr, 0,
                                            INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
    if (!request)
        return std::nullopt;

    std::string bytes;
    char block[4096];
    for (DWORD size = 0; InternetReadFile(request.Get(), block, sizeof block, &size) && size;)
        bytes.append(block, size);
    return bytes;
}
} // namespace

std::wstring Resolve(const std::wstring& base, const std::wstring& address)
{
    std::wstring target = WithoutQuery(address);
    const std::wstring query = address.substr(target.size());
    if (StartsWithNoCase(target, L"file:"))
        target = PathOf(target);

    const size_t colon = target.find(L':');
    if (colon == 1 || target.starts_with(L"\\\\"))
        return Converted([&](wchar_t* url, DWORD* size) { UrlCreateFromPathW(target.c_str(), url, size, 0); }) + query;
    if (colon == target.npos)
    {
        const auto combine = [&](wchar_t* url, DWORD* size) {
            UrlCombineW(WithoutQuery(base).c_str(), target.c_str(), url, size, 0);
        };
        if (address.starts_with(L'#'))
            return WithoutFragment(base) + address;
        return (target.empty() ? WithoutQuery(base) : Converted(combine)) + query;
    }
    if (target.compare(colon, 3, L"://") != 0)
        return address;

    const size_t path = target.find(L'/', colon + 3);
    return ToLower(target.substr(0, path)) + (path == target.npos ? L"/" : target.substr(path)) + query;
}

std::wstring WithoutFragment(const std::wstring& url) { return url.substr(0, url.find(L'#')); }

std::wstring EventForm(const std::wstring& url)
{
    return url.starts_with(L"file:") && url == WithoutQuery(url) ? PathOf(url) : url;
}

std::optional<std::wstring> Fetch(const std::wstring& url)
{
    const auto bytes = url.starts_with(L"file:") ? ReadFileContents(PathOf(url).c_str()) : Download(url);
    if (!bytes)
        return std::nullopt;
    return FromUtf8(bytes->substr(bytes->starts_with("\xEF\xBB\xBF") ? 3 : 0));
}

void Report(const std::wstring& url, const std::wstring& problem)
{
    std::fprintf(stderr, "browser: %s: %s\n", ToUtf8(url).c_str(), ToUtf8(problem).c_str());
}
} // namespace standin
