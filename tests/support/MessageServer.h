// A message server on the loopback interface. It answers every item of a request: messages in the version that was
// asked for (1 inline; 2 and 3 through redirects), and tracking with "ok".
//
//     test::MessageServer server;
//     server.Serve(product);                                  // after product.Install()
//     server.SetMessages({test::Message("1").Body("Hello")});
//     ...
//     EXPECT_NE(server.Requests().at(0).find("feature_usage_track"), std::string::npos);
//
// The version asked for is the DWORD "RequestVersion" of the product's machine key, 3 by default.
#pragma once

#include "tests/support/HttpServer.h"
#include "tests/support/Messages.h"
#include "tests/support/Product.h"

#include <mutex>

namespace test
{
// One "response" element, and a whole answer, for tests that script the server through Http().
std::string ResponseXml(int version, std::string_view status, std::string_view content,
                        std::string_view type = "messages");
std::string AnswerXml(std::string_view responses);

// What a response holds: the messages with their id list; and one of the elements that go into "redirects".
std::string ListedMessagesXml(const Messages& messages, std::string_view more = {});
std::string RedirectXml(const std::wstring& url, const Product& product = {});

// All operations may be called from any thread.
class MessageServer
{
public:
    // Requests are posted here. The documents of redirects lie at "/documents/<licence>", the assets under "/assets/".
    static constexpr const char* kPath = "/servlet/MessageCenterServer";

    MessageServer();

    // Points the installed product at this server. The first one served is the main product, which the messages are
    // for; an answer of version 3 has a redirect for each.
    void Serve(const Product& product = {});

    // What is sent from now on. More is XML for the end of "messages", such as "downloads".
    void SetMessages(const Messages& messages, std::string_view more = {});

    // Workflow messages for a product that is served. They come with the four assets that workflows require, of which
    // "workflowdef" holds the definitions given.
    void SetWorkflowMessages(const Messages& messages, const Product& product = {},
                             const std::string& definitions = "<workflows/>");

    // The status of both tracking responses, and how the answer to a post goes wrong.
    void SetTrackingStatus(const std::string& status);
    void SetFault(HttpFault fault);

    // The bodies that have been posted, in order; with a text, only those that contain it.
    std::vector<std::string> Requests(std::string_view containing = {}) const;
    [[nodiscard]] bool WaitForRequests(size_t count, std::string_view containing = {}) const;

    std::wstring Url() const { return m_http.Url(kPath); }
    HttpServer& Http() { return m_http; }

private:
    HttpReply Answer(const HttpRequest& request) const;
    std::string MessagesResponse(int version, const std::string& type) const;
    std::string Content(const Product& product) const;

    mutable std::mutex m_mutex;
    std::vector<Product> m_products;
    std::string m_messages = ListedMessagesXml({});
    std::map<std::wstring, std::string> m_workflows; // by licence
    std::string m_trackingStatus = "ok";
    HttpFault m_fault = HttpFault::None;

    // Last, so that its threads end first.
    HttpServer m_http;
};
} // namespace test
