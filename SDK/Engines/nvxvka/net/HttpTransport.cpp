#include "nvxvka/net/HttpTransport.h"

#include "nvxvka/base/Files.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/net/HttpRequestPostData.h"
#include "platform/Gzip.h"
#include "platform/HttpSession.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>

namespace
{
constexpr wchar_t kAgent[] = L"VKA";
constexpr DWORD kGetFlags = INTERNET_FLAG_EXISTING_CONNECT;
constexpr DWORD kUncachedGetFlags = kGetFlags | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
constexpr DWORD kPostFlags = kUncachedGetFlags | INTERNET_FLAG_NO_AUTO_REDIRECT;
constexpr int kMaxRedirects = 10;
constexpr size_t kMaxLoggedBody = 4 * HttpSession::kPieceSize;

// What the three requests share: the URL is checked, and a failure becomes a line in the log.
template <typename Request>
eVKA_FUNCTIONS_RETURN Attempt(const wchar_t* url, const Request& request) noexcept
{
    return Guarded(kVkaFailure, [&] {
        try
        {
            const std::optional<HttpUrl> parsed = HttpUrl::Parse(OrEmpty(url));
            return parsed ? request(*parsed) : kVkaFailure;
        }
        catch (const HttpError& error)
        {
            Log(LogLevel::Normal, L"%s URL: %s", error.Message(), url);
            return kVkaFailure;
        }
    });
}

bool DropsTheAnswer(const wchar_t* path) { return path && std::wstring_view(path) == kDropTheAnswer; }

// Whether the request has nowhere to put its answer. It is then not sent: an empty path is more likely a file that
// could not be made than a choice, which a caller makes with kDropTheAnswer where the request may drop it.
bool LacksResponseFile(const wchar_t* url, const wchar_t* responseFile, bool mayDrop)
{
    if (DropsTheAnswer(responseFile) ? mayDrop : !IsNullOrEmpty(responseFile))
        return false;
    Log(LogLevel::Normal, L"Error: a request names no file for its answer, and is not sent. URL: %s", OrEmpty(url));
    return true;
}

HttpSession::Options PostOptions(const HttpUrl& url)
{
    const DWORD secure = url.port == INTERNET_DEFAULT_HTTPS_PORT ? INTERNET_FLAG_SECURE : 0;
    return {.agent = kAgent, .verb = L"POST", .flags = kPostFlags | secure};
}

int Percent(uint64_t done, uint64_t total) noexcept { return static_cast<int>(std::min(done, total) * 100 / total); }

// In one line, so that no secret escapes the log's mask by being cut in two.
void LogResponse(HttpSession& session)
{
    if (!NVXVKA::CVKALogger::IsLogging(LogLevel::Verbose))
        return;
    std::string body;
    for (std::string_view piece; body.size() < kMaxLoggedBody && !(piece = session.Read()).empty();)
        body += piece;
    NVXVKA::CVKALogger::Log(FromUtf8(body), LogLevel::Verbose);
}

eVKA_FUNCTIONS_RETURN ReadResponseToFile(HttpSession& session, const wchar_t* path, const ProgressHandler& progress)
{
    if (DropsTheAnswer(path))
    {
        LogResponse(session);
        while (!session.Read().empty())
            ;
        return kVkaSuccess;
    }

    FileReplacement file(path);
    uint64_t received = 0;
    for (std::string_view piece; file && !(piece = session.Read()).empty();)
    {
        received += piece.size();
        if (file.Write(piece) && progress && session.AnnouncedLength() != 0)
            progress(Percent(received, session.AnnouncedLength()));
    }
    return file.Commit() ? kVkaSuccess : kVkaFailure;
}

// No result when the answer does not decode.
std::optional<eVKA_FUNCTIONS_RETURN> DecodeResponseToFile(HttpSession& session, const wchar_t* path)
{
    const std::wstring encoding = session.Header(HTTP_QUERY_CONTENT_ENCODING).value_or(L"identity");
    if (EqualsNoCase(encoding, L"identity"))
        return ReadResponseToFile(session, path, {});

    FileReplacement file(path);
    const bool decoded = Gunzip([&] { return file ? session.Read() : std::string_view(); },
                                [&](std::string_view piece) { file.Write(piece); });
    if (file && !decoded)
        return std::nullopt;
    return file.Commit() ? kVkaSuccess : kVkaFailure;
}

// Moves on to the next part when one is used up, so a piece never spans two.
size_t ReadPostDataChain(std::span<char> buffer, HttpRequestPostData*& part)
{
    for (; part; part = part->GetNext())
    {
        if (const size_t count = part->Read(buffer))
            return count;
        if (!part->IsAtEnd())
            break;
    }
    return 0;
}

eVKA_FUNCTIONS_RETURN SendRequestBodyChunked(HttpSession& session, HttpRequestPostData* body,
                                             const ProgressHandler& progress)
{
    uint64_t total = 0;
    for (HttpRequestPostData* part = body; part; part = part->GetNext())
    {
        part->Reset();
        total += part->GetSize();
    }
    if (total > MAXDWORD)
        return kVkaFailure;

    session.BeginUpload(static_cast<DWORD>(total));
    std::array<char, HttpSession::kPieceSize> buffer;
    for (uint64_t sent = 0; sent < total;)
    {
        const size_t count = ReadPostDataChain(buffer, body);
        if (count == 0)
            return kVkaFailure;
        session.Write({buffer.data(), count});
        sent += count;

        const eVKA_FUNCTIONS_RETURN answer = progress ? progress(Percent(sent, total)) : kVkaSuccess;
        if (answer != kVkaSuccess && sent < total)
            return answer;
    }
    session.EndUpload();
    return kVkaSuccess;
}

bool IsRedirect(DWORD status) noexcept
{
    return status == HTTP_STATUS_MOVED || status == HTTP_STATUS_REDIRECT || status == HTTP_STATUS_REDIRECT_KEEP_VERB;
}

// Only another path of the same server: a complete URL would send the body, secrets and all, wherever it points.
std::optional<std::wstring> GetRedirectLocation(const HttpSession& session)
{
    std::optional<std::wstring> location = session.Header(HTTP_QUERY_LOCATION);
    if (!location || location->empty())
        return std::nullopt;
    const bool hasScheme = location->find(L':') < location->find_first_of(L"/?");
    return hasScheme ? std::nullopt : location;
}
} // namespace

CString HeaderLine(std::wstring_view name, std::wstring_view value)
{
    if (value.find_first_of(L"\r\n") != value.npos)
        return {};
    return CString(name) + L':' + CString(value) + L'\n';
}

eVKA_FUNCTIONS_RETURN HttpPostGzip(const wchar_t* url, const wchar_t* headers, const wchar_t* body,
                                   const wchar_t* responseFile)
{
    if (LacksResponseFile(url, responseFile, false))
        return kVkaFailure;

    return Attempt(url, [&](const HttpUrl& parsed) {
        const auto post = [&](std::wstring_view ownHeaders) {
            auto session = std::make_unique<HttpSession>(parsed, PostOptions(parsed));
            session->AddHeaders(ownHeaders);
            session->AddHeaders(OrEmpty(headers));
            session->Send(ToUtf8(OrEmpty(body)));
            return session;
        };
        if (const auto result = DecodeResponseToFile(*post(L"Accept-encoding: gzip"), responseFile))
            return *result;
        return ReadResponseToFile(*post({}), responseFile, {});
    });
}

eVKA_FUNCTIONS_RETURN HttpPostWithProgress(const wchar_t* url, const wchar_t* headers, HttpRequestPostData* body,
                                           const wchar_t* responseFile, const ProgressHandler& progress)
{
    if (LacksResponseFile(url, responseFile, true))
        return kVkaFailure;

    return Attempt(url, [&](HttpUrl current) {
        for (int redirects = 0; redirects <= kMaxRedirects; ++redirects)
        {
            HttpSession session(current, PostOptions(current));
            session.AddHeaders(OrEmpty(headers));
            if (const eVKA_FUNCTIONS_RETURN sent = SendRequestBodyChunked(session, body, progress); sent != kVkaSuccess)
                return sent;

            const DWORD status = session.Status();
            if (status == HTTP_STATUS_OK)
                return ReadResponseToFile(session, responseFile, progress);

            const std::optional<std::wstring> location =
                IsRedirect(status) ? GetRedirectLocation(session) : std::nullopt;
            if (!location)
            {
                LogResponse(session);
                break;
            }
            current.target = *location;
        }
        return kVkaFailure;
    });
}

eVKA_FUNCTIONS_RETURN HttpGetToFile(const wchar_t* url, const wchar_t* responseFile, const wchar_t* headers,
                                    const ProgressHandler& progress, bool bypassCache)
{
    if (LacksResponseFile(url, responseFile, true))
        return kVkaFailure;

    return Attempt(url, [&](const HttpUrl& parsed) {
        HttpSession session(parsed,
                            {.agent = kAgent, .verb = L"GET", .flags = bypassCache ? kUncachedGetFlags : kGetFlags});
        session.AddHeaders(OrEmpty(headers));
        session.Send();
        switch (session.Status())
        {
        case HTTP_STATUS_OK: return ReadResponseToFile(session, responseFile, progress);
        case HTTP_STATUS_NOT_MODIFIED: return kVkaSuccess;
        default: return kVkaFailure;
        }
    });
}
