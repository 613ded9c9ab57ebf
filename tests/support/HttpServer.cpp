#include "tests/support/HttpServer.h"

#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <winsock2.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test
{
namespace
{
constexpr char kTlsHandshakeRecord = 0x16;

class Socket
{
public:
    Socket(SOCKET socket, const std::atomic<bool>& closing) : m_socket(socket), m_closing(closing)
    {
        u_long nonBlocking = 1;
        ioctlsocket(m_socket, FIONBIO, &nonBlocking);
    }
    Socket(const Socket&) = delete;
    ~Socket() { closesocket(m_socket); }

    SOCKET Accept() const { return WaitFor(POLLRDNORM) ? accept(m_socket, nullptr, nullptr) : INVALID_SOCKET; }

    // Appends what comes next; false when nothing more will.
    bool Receive(std::string& bytes) const
    {
        char buffer[65536];
        int count = 0;
        while ((count = recv(m_socket, buffer, sizeof buffer, 0)) < 0)
        {
            if (WSAGetLastError() != WSAEWOULDBLOCK || !WaitFor(POLLRDNORM))
                return false;
        }
        bytes.append(buffer, count);
        return count > 0;
    }

    void Send(std::string_view bytes) const
    {
        while (!bytes.empty())
        {
            const int count = send(m_socket, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 65536)), 0);
            if (count > 0)
                bytes.remove_prefix(count);
            else if (WSAGetLastError() != WSAEWOULDBLOCK || !WaitFor(POLLWRNORM))
                return;
        }
    }

private:
    bool WaitFor(short event) const
    {
        constexpr int kLookAgainMs = 20;
        while (!m_closing)
        {
            WSAPOLLFD poll{m_socket, event, 0};
            if (WSAPoll(&poll, 1, kLookAgainMs) != 0)
                return true;
        }
        return false;
    }

    SOCKET m_socket;
    const std::atomic<bool>& m_closing;
};

// A socket bound to a free loopback port.
SOCKET Bind(unsigned short& port)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);

    const SOCKET result =
        WSASocketW(AF_INET, SOCK_STREAM, 0, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    auto* name = reinterpret_cast<sockaddr*>(&address);
    if (bind(result, name, size) != 0 || getsockname(result, name, &size) != 0)
        throw std::runtime_error("no loopback port is to be had");
    port = ntohs(address.sin_port);
    return result;
}

std::wstring LoopbackUrl(unsigned short port, std::string_view target)
{
    return L"http://127.0.0.1:" + std::to_wstring(port) + Widen(target);
}

HttpRequest ParseHead(const std::string& head)
{
    HttpRequest request;
    std::istringstream lines(head);
    std::string line;
    lines >> request.method >> request.target;
    request.path = request.target.substr(0, request.target.find('?'));
    std::getline(lines, line);
    while (std::getline(lines, line))
    {
        line.erase(line.find_last_not_of("\r ") + 1);
        const size_t colon = std::min(line.find(':'), line.size());
        const size_t value = std::min(line.find_first_not_of(' ', colon + 1), line.size());
        request.headers.emplace_back(line.substr(0, colon), line.substr(value));
    }
    return request;
}

// A gzip stream of stored blocks: valid, if no smaller.
std::string Gzip(std::string_view bytes)
{
    std::string stream("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10);
    const auto append = [&](size_t number, int size) { stream.append(reinterpret_cast<const char*>(&number), size); };

    std::string_view rest = bytes;
    do
    {
        const std::string_view block = rest.substr(0, 0xFFFF);
        rest.remove_prefix(block.size());
        append(rest.empty(), 1);
        append(block.size(), 2);
        append(~block.size(), 2);
        stream += block;
    } while (!rest.empty());

    uint32_t crc = ~0u;
    for (const unsigned char byte : bytes)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    append(~crc, 4);
    append(bytes.size(), 4);
    return stream;
}

std::string Head(const HttpReply& reply)
{
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nConnection: close\r\n";
    if (reply.announceLength)
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}
} // namespace

std::optional<std::string> HttpRequest::Header(std::string_view name) const
{
    for (const auto& [candidate, value] : headers)
    {
        if (_stricmp(candidate.c_str(), std::string(name).c_str()) == 0)
            return value;
    }
    return std::nullopt;
}

class HttpServer::Implementation
{
public:
    Implementation()
    {
        const SOCKET listener = Bind(port);
        listen(listener, SOMAXCONN);
        m_acceptor = std::jthread([this, listener] { AcceptAll(Socket(listener, m_closing)); });
    }

    ~Implementation()
    {
        m_closing = true;
        Resume();
    }

    void Resume()
    {
        const std::lock_guard lock(mutex);
        m_resumed = true;
        m_resume.notify_all();
    }

    unsigned short port = 0;
    std::atomic<bool> stalled = false;
    std::atomic<bool> keepsBodies = true;
    std::mutex mutex;
    std::map<std::string, Handler> handlers;
    std::set<std::string> stalledUploads;
    std::vector<HttpRequest> requests;

private:
    void AcceptAll(const Socket& listener)
    {
        std::list<std::future<void>> connections;
        while (!m_closing)
        {
            const SOCKET socket = listener.Accept();
            connections.remove_if([](const std::future<void>& connection) {
                return connection.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            });
            if (socket != INVALID_SOCKET)
                connections.push_back(std::async(std::launch::async, [=, this] { Serve(Socket(socket, m_closing)); }));
        }
    }

    void Serve(const Socket& socket)
    {
        std::string bytes;
        size_t end = 0;
        while ((end = bytes.find("\r\n\r\n")) == bytes.npos)
        {
            if (!socket.Receive(bytes))
                return;
            if (bytes.front() == kTlsHandshakeRecord)
                return Record({"TLS", {}, {}, {}, {}});
        }

        HttpRequest request = ParseHead(bytes.substr(0, end));
        const bool stallUpload = StallsUploadsTo(request.path);
        if (stallUpload)
        {
            Record(request);
            Stall();
        }

        const size_t length = std::strtoull(request.Header("Content-Length").value_or("").c_str(), nullptr, 10);
        request.body = bytes.substr(end + 4);
        request.body.reserve(length);
        while (request.body.size() < length && socket.Receive(request.body))
            ;
        if (!stallUpload)
            Record(request);
        if (request.body.size() >= length)
            Answer(socket, request);
    }

    void Answer(const Socket& socket, const HttpRequest& request)
    {
        HttpReply reply = HandlerFor(request.path)(request);
        if (reply.fault == HttpFault::Disconnect)
            return;
        if (reply.fault == HttpFault::Stall)
            Stall();

        const bool acceptsGzip = request.Header("Accept-Encoding").value_or("").find("gzip") != std::string::npos;
        if (acceptsGzip && (reply.gzip || reply.fault == HttpFault::BadGzip))
        {
            reply.headers.emplace_back("Content-Encoding", "gzip");
            reply.body = Gzip(reply.body);
            if (reply.fault == HttpFault::BadGzip)
                SpoilLastBlock(reply.body);
        }

        const std::string_view body = reply.body;
        socket.Send(Head(reply));
        socket.Send(body.substr(0, body.size() / 2));
        if (reply.fault == HttpFault::StallInBody)
            Stall();
        if (reply.fault != HttpFault::ShortBody)
            socket.Send(body.substr(body.size() / 2));
    }

    // The blocks before it still decode, so a client has part of a long body when it meets the fault.
    static void SpoilLastBlock(std::string& stream)
    {
        constexpr size_t kHeader = 10, kTrailer = 8, kFullBlock = 5 + 0xFFFF;
        constexpr char kNoSuchBlockType = 7;
        stream[kHeader + (stream.size() - kHeader - kTrailer - 1) / kFullBlock * kFullBlock] = kNoSuchBlockType;
    }

    Handler HandlerFor(const std::string& path)
    {
        const std::lock_guard lock(mutex);
        for (const std::string& key : {path, std::string("*")})
        {
            if (handlers.contains(key))
                return handlers[key];
        }
        return [](const HttpRequest&) { return HttpReply{.status = 404}; };
    }

    bool StallsUploadsTo(const std::string& path)
    {
        const std::lock_guard lock(mutex);
        return stalledUploads.contains(path);
    }

    void Record(const HttpRequest& request)
    {
        const std::lock_guard lock(mutex);
        requests.push_back(
            {request.method, request.target, request.path, request.headers, keepsBodies ? request.body : ""});
    }

    void Stall()
    {
        std::unique_lock lock(mutex);
        stalled = true;
        m_resume.wait(lock, [this] { return m_resumed; });
    }

    std::atomic<bool> m_closing = false;
    bool m_resumed = false;
    std::condition_variable m_resume;
    std::jthread m_acceptor; // last, so that every connection has ended before the rest goes
};

HttpServer::HttpServer() : m_implementation(std::make_unique<Implementation>()) {}

HttpServer::~HttpServer() = default;

unsigned short HttpServer::Port() const { return m_implementation->port; }

std::wstring HttpServer::Url(std::string_view target) const { return LoopbackUrl(Port(), target); }

void HttpServer::On(const std::string& path, HttpReply reply)
{
    On(path, Handler([shared = std::make_shared<HttpReply>(std::move(reply))](const HttpRequest&) { return *shared; }));
}

void HttpServer::On(const std::string& path, Handler handler)
{
    const std::lock_guard lock(m_implementation->mutex);
    m_implementation->handlers[path] = [shared = std::make_shared<Handler>(std::move(handler))](
                                           const HttpRequest& request) { return (*shared)(request); };
}

void HttpServer::StallUploads(const std::string& path)
{
    const std::lock_guard lock(m_implementation->mutex);
    m_implementation->stalledUploads.insert(path);
}

void HttpServer::ForgetBodies() { m_implementation->keepsBodies = false; }

void HttpServer::ForgetRequests()
{
    const std::lock_guard lock(m_implementation->mutex);
    m_implementation->requests.clear();
}

void HttpServer::Resume() { m_implementation->Resume(); }

std::vector<HttpRequest> HttpServer::Requests(std::string_view path) const
{
    const std::lock_guard lock(m_implementation->mutex);
    std::vector<HttpRequest> result;
    std::ranges::copy_if(m_implementation->requests, std::back_inserter(result),
                         [&](const HttpRequest& request) { return path.empty() || request.path == path; });
    return result;
}

bool HttpServer::WaitForRequests(size_t count, std::string_view path) const
{
    return WaitUntil([&] { return Requests(path).size() >= count; });
}

bool HttpServer::WaitForStall() const
{
    return WaitUntil([&] { return m_implementation->stalled.load(); });
}

// The port stays bound, so that no other test's server can come to listen there.
std::wstring RefusingUrl()
{
    unsigned short port = 0;
    Bind(port);
    return LoopbackUrl(port, "/");
}
} // namespace test
