// A scripted HTTP server on the loopback interface, which records what it is asked.
//
//     test::HttpServer server;
//     server.On("/hello", {.body = "world"});
//     server.On("/echo", [](const test::HttpRequest& request) { return test::HttpReply{.body = request.body}; });
//     Fetch(server.Url("/hello"));
//     EXPECT_EQ(server.Requests().at(0).Header("User-Agent"), "VKA");
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test
{
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest
{
    std::string method; // "TLS", with nothing else filled in, for a connection that opened with a TLS handshake
    std::string target; // path and query, as sent
    std::string path;
    HttpHeaders headers;
    std::string body;

    // The first header of that name, in any case.
    std::optional<std::string> Header(std::string_view name) const;
};

enum class HttpFault
{
    None,
    Disconnect,  // closes the connection without an answer
    Stall,       // answers only after Resume
    StallInBody, // sends the head and half the body, and the rest only after Resume
    ShortBody,   // announces the whole body, sends half of it and closes
    BadGzip,     // sends a client that accepts gzip a body that claims to be gzip and is not
};

struct HttpReply
{
    int status = 200;
    HttpHeaders headers = {};
    std::string body = {};
    bool gzip = false; // encodes the body for a client that accepts gzip
    bool announceLength = true;
    HttpFault fault = HttpFault::None;
};

// Every connection has a thread of its own and carries one request. All operations may be called from any thread.
class HttpServer
{
public:
    // Runs on the connection's thread, after the request was recorded. What it captures must outlive the server.
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    HttpServer();
    ~HttpServer();

    unsigned short Port() const;
    std::wstring Url(std::string_view target = "/") const;

    // Says how a path is answered from now on, whatever the method and the query. The path "*" stands for all that
    // have no answer of their own; without it they get 404.
    void On(const std::string& path, HttpReply reply);
    void On(const std::string& path, Handler handler);

    // Requests for the path are recorded without their bodies, which are read only after Resume.
    void StallUploads(const std::string& path);

    // From now on requests are recorded without their bodies, which only the handlers see.
    void ForgetBodies();

    // Empties the record of what has arrived, for a program that serves many requests.
    void ForgetRequests();

    // Ends all stalls, those to come too.
    void Resume();

    // What has arrived so far, in order: everything, or the requests for one path.
    std::vector<HttpRequest> Requests(std::string_view path = {}) const;

    // Both dispatch window messages while they wait, and answer false only to end a failing test.
    [[nodiscard]] bool WaitForRequests(size_t count, std::string_view path = {}) const;
    [[nodiscard]] bool WaitForStall() const;

private:
    class Implementation;
    std::unique_ptr<Implementation> m_implementation;
};

// A loopback address at which nobody listens.
std::wstring RefusingUrl();
} // namespace test
