#include "nvxvka/net/Connectivity.h"

#include "nvxvka/base/DisableAutoDial.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/System.h"
#include "platform/HttpSession.h"
#include "platform/Text.h"
#include "platform/WorkerThread.h"

namespace
{
constexpr HttpSession::Options kProbe{
    .agent = L"QVM",
    .verb = L"GET",
    .flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT |
             INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_NO_UI,
    .patienceMs = 3000,
};

// The URL as a browser would take it, or as it is when that fails.
std::wstring Canonicalize(const wchar_t* url)
{
    std::wstring canonical(INTERNET_MAX_URL_LENGTH, L'\0');
    DWORD size = static_cast<DWORD>(canonical.size());
    while (!InternetCanonicalizeUrlW(url, canonical.data(), &size, ICU_BROWSER_MODE))
    {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= canonical.size())
            return url;
        canonical.resize(size);
    }
    return canonical.c_str();
}

// The error of a request for the server's root, or ERROR_SUCCESS for any answer.
DWORD RequestRoot(HttpUrl server)
{
    // Only before Vista would the probe itself make Windows dial.
    std::optional<CDisableAutoDial> noDialling;
    if (!IsWindowsVersionOrGreater(6, 0, 0))
        noDialling.emplace();

    try
    {
        server.target = L"/";
        HttpSession(server, kProbe).Send();
        return ERROR_SUCCESS;
    }
    catch (const HttpError& error)
    {
        return error.Code();
    }
}
} // namespace

bool CheckInternetConnection(const wchar_t* url, ConnectivityTrace& trace, bool retry)
{
    DWORD kind = 0;
    return InternetGetConnectedState(&kind, 0) || ProbeServer(url, trace, retry);
}

bool ProbeServer(const wchar_t* url, ConnectivityTrace& trace, bool retry)
{
    return Guarded(false, [&] {
        ++trace.steps;
        const std::wstring canonical = Canonicalize(OrEmpty(url));
        if (StartsWithNoCase(canonical, L"file:"))
            return true;
        const std::optional<HttpUrl> server = HttpUrl::Parse(canonical);
        if (!server)
            return false;

        ++trace.steps;
        const DWORD error = RequestRoot(*server);
        if (error == ERROR_SUCCESS)
            return true;

        ++trace.steps;
        trace.error = error;
        if (!retry || ThisWorker::StopRequested() || InternetAttemptConnect(0) != ERROR_SUCCESS)
            return false;

        ConnectivityTrace second{.steps = trace.steps + 1};
        const bool connected = CheckInternetConnection(url, second, false);
        trace.steps = second.steps;
        return connected;
    });
}

bool IsInternetConnected(const wchar_t* url, bool retry)
{
    ConnectivityTrace trace;
    const bool connected = CheckInternetConnection(url, trace, retry);
    Log(LogLevel::Normal, L"In IsInternetConnected - strURL=%s, Return=%s, Reason=%u, Error:%u, WSAError=%u", url,
        connected ? L"true" : L"false", trace.steps, trace.error, trace.error);
    return connected;
}
