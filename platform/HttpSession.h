// One HTTP request and its answer. Underneath it is asynchronous WinINet, since a synchronous call cannot be safely
// interrupted; to its caller every step is a blocking call that ends when the calling WorkerThread is asked to stop.
#pragma once

#include <windows.h>

#include <wininet.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// WinINet's own error; or ERROR_INTERNET_OPERATION_CANCELLED for a stop request, ERROR_INTERNET_TIMEOUT for a step
// without progress, and ERROR_INTERNET_CONNECTION_ABORTED for a body that is not as long as announced.
class HttpError : public std::runtime_error
{
public:
    explicit HttpError(DWORD code) : std::runtime_error("an HTTP request failed"), m_code(code) {}

    DWORD Code() const noexcept { return m_code; }

    // The system's text for the code, or the code in decimal.
    std::wstring Message() const;

private:
    DWORD m_code;
};

struct HttpUrl
{
    // No result for any scheme but http and https, without a host, or with a control character inside.
    static std::optional<HttpUrl> Parse(std::wstring_view url);

    bool secure = false;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring target; // path and query
};

class HttpChannel;
class HttpUpload;

// Every operation throws HttpError, after which the session is only good for destruction. Destruction never waits.
class HttpSession
{
public:
    static constexpr size_t kPieceSize = 16384;

    struct Options
    {
        const wchar_t* agent;
        const wchar_t* verb;
        DWORD flags;               // of HttpOpenRequest; INTERNET_FLAG_SECURE is added for an https URL
        DWORD patienceMs = 30'000; // how long a step may go without progress
    };

    HttpSession(const HttpUrl& url, const Options& options);
    ~HttpSession();

    // Adds the "name: value" lines of a block. Any other line, and a name that is there already, is left out.
    void AddHeaders(std::wstring_view block);

    // Sends the request and waits for the head of the answer: in one call, or with a body that comes piece by piece.
    void Send(std::string body = {});
    void BeginUpload(DWORD length);
    void Write(std::string_view piece);
    void EndUpload();

    DWORD Status() const;
    std::optional<std::wstring> Header(DWORD query) const;

    // The number of bytes that Read will give; 0 when the server did not say.
    uint64_t AnnouncedLength() const noexcept { return m_announced; }

    // The next piece of the body, valid until the next call; empty at its end.
    std::string_view Read();

private:
    void ReadHead();

    std::shared_ptr<HttpChannel> m_channel;
    std::unique_ptr<HttpUpload> m_upload;
    uint64_t m_announced = 0;
    uint64_t m_received = 0;
};
