/*
 * Parses URLs and runs one request on an HttpChannel. The constructor opens the request, headers
 * are added before it is sent, and the body goes out either through Send or through BeginUpload,
 * Write and EndUpload. Both ways end in ReadHead, which rejects a missing answer and notes the
 * announced length. Read then counts the bytes it hands out and compares the sum with that length
 * at the end of the body.
 */
#include "platform/HttpSession.h"

#include "platform/HttpUpload.h"
#include "platform/Text.h"

#include <algorithm>

namespace
{
// Line breaks count as control characters, so a checked header line cannot become two. Tab is let
// through.
bool HasControlCharacter(std::wstring_view text) noexcept
{
    return std::ranges::any_of(text, [](wchar_t character) { return character < L' ' && character != L'\t'; });
}

// The name must be non-empty and free of blanks. "Accept: a" passes with its colon at 6 and first
// blank at 7; "Bad name: x" fails with a blank at 3 before the colon at 8. Without a blank, npos
// is greater than any colon position.
bool IsHeaderLine(std::wstring_view line) noexcept
{
    const size_t colon = line.find(L':');
    return colon != 0 && colon != line.npos && line.find_first_of(L" \t") > colon && !HasControlCharacter(line);
}
} // namespace

std::wstring HttpError::Message() const
{
    wchar_t text[256];
    // WinINet's codes have their texts in its own module, which is searched before the system's.
    // Inserts are ignored because no arguments are passed for them.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       GetModuleHandleW(L"wininet.dll"), m_code, 0, text, std::size(text), nullptr);
    return length ? std::wstring(Trimmed({text, length})) : std::to_wstring(m_code);
}

std::optional<HttpUrl> HttpUrl::Parse(std::wstring_view url)
{
    const std::wstring text(Trimmed(url.substr(0, url.find(L'#'))));

    // A length without a buffer asks for a pointer into the text.
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    if (text.empty() || HasControlCharacter(text) || !InternetCrackUrlW(text.c_str(), 0, 0, &parts))
        return std::nullopt;
    if ((parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) || !parts.dwHostNameLength)
        return std::nullopt;

    // The host is copied here, and the target below, because the parts point into the local text.
    HttpUrl result{.secure = parts.nScheme == INTERNET_SCHEME_HTTPS,
                   .host = {parts.lpszHostName, parts.dwHostNameLength},
                   .port = parts.nPort,
                   .target = L"/"};
    if (parts.dwUrlPathLength)
        result.target.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.dwExtraInfoLength)
        result.target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    return result;
}

HttpSession::HttpSession(const HttpUrl& url, const Options& options)
    : m_channel(std::make_shared<HttpChannel>(url, options))
{
}

// Defined here, where HttpUpload is a complete type, as the unique_ptr needs it for deletion.
HttpSession::~HttpSession() = default;

void HttpSession::AddHeaders(std::wstring_view block)
{
    while (!block.empty())
    {
        // The last line may lack a line feed; npos then becomes the block's size.
        const size_t end = std::min(block.find(L'\n'), block.size());
        if (const std::wstring_view line = Trimmed(block.substr(0, end)); IsHeaderLine(line))
        {
            const std::wstring terminated = std::wstring(line) + L"\r\n";
            HttpAddRequestHeadersW(m_channel->Request(), terminated.c_str(), static_cast<DWORD>(terminated.size()),
                                   HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        }
        block.remove_prefix(std::min(end + 1, block.size()));
    }
}

void HttpSession::Send(std::string body)
{
    m_channel->Send(std::move(body));
    ReadHead();
}

void HttpSession::BeginUpload(DWORD length)
{
    m_channel->BeginUpload(length);
    // The writer thread starts only after the channel's call has returned, since the channel takes
    // one call at a time.
    m_upload = std::make_unique<HttpUpload>(m_channel);
}

// Valid only between BeginUpload and EndUpload, while m_upload exists.
void HttpSession::Write(std::string_view piece) { m_upload->Write(piece); }

void HttpSession::EndUpload()
{
    // The order matters: Flush returns once the writer has no call left in the channel, which is
    // then free for the caller's own EndUpload.
    m_upload->Flush();
    m_upload.reset();
    m_channel->EndUpload();
    ReadHead();
}

DWORD HttpSession::Status() const
{
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoW(m_channel->Request(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        throw HttpError(GetLastError());
    return status;
}

std::optional<std::wstring> HttpSession::Header(DWORD query) const
{
    DWORD bytes = 0;
    // Asking without a buffer is meant to fail, and yields the size in bytes with the terminator.
    // Any other outcome, such as an absent header, gives no result.
    if (HttpQueryInfoW(m_channel->Request(), query, nullptr, &bytes, nullptr) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return std::nullopt;

    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (!HttpQueryInfoW(m_channel->Request(), query, value.data(), &bytes, nullptr))
        return std::nullopt;
    // On success the size no longer includes the terminator: "gzip" needs 10 bytes at first, then
    // reports 8, which leaves 4 characters.
    value.resize(bytes / sizeof(wchar_t));
    return value;
}

void HttpSession::ReadHead()
{
    // Under Wine, a connection that is closed without a word counts as answered.
    if (Status() == 0)
        throw HttpError(ERROR_HTTP_INVALID_SERVER_RESPONSE);

    // A chunked body ends by itself, whatever length is announced beside it.
    if (EqualsNoCase(Header(HTTP_QUERY_TRANSFER_ENCODING).value_or(L"identity"), L"identity"))
        m_announced = std::wcstoull(Header(HTTP_QUERY_CONTENT_LENGTH).value_or(L"").c_str(), nullptr, 10);
}

std::string_view HttpSession::Read()
{
    const std::string_view piece = m_channel->Read();
    // An announced length of 0 means unknown and switches the check below off. With 1000 announced
    // and 600 received, the empty piece at the end throws instead of passing for a complete body.
    m_received += piece.size();

    // To WinINet, a body that the server cut short ends like a complete one.
    if (piece.empty() && m_announced != 0 && m_received != m_announced)
        throw HttpError(ERROR_INTERNET_CONNECTION_ABORTED);
    return piece;
}
