#include "tests/support/MessageServer.h"

#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace test
{
namespace
{
constexpr const char* kRequiredAssets[] = {"container", "tqr_css", "tqr_js", "workflowdef"};

// The version of the request's item of that type; 0 when there is none.
int ItemVersion(const std::string& request, const std::string& type)
{
    const size_t found = request.find("\" type=\"" + type + '"');
    return found == std::string::npos ? 0 : request[found - 1] - '0';
}

std::string DocumentPath(const Product& product) { return "/documents/" + Narrow(product.license); }
} // namespace

std::string ResponseXml(int version, std::string_view status, std::string_view content, std::string_view type)
{
    return "<response version=\"" + std::to_string(version) + "\" type=\"" + std::string(type) + "\" status=\"" +
           std::string(status) + "\">" + std::string(content) + "</response>";
}

std::string AnswerXml(std::string_view responses)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<multipart>" + std::string(responses) + "</multipart>";
}

std::string ListedMessagesXml(const Messages& messages, std::string_view more)
{
    return MessagesXml(messages, more) + "<messagelist ids=\"" + IdList(messages) + "\"/>";
}

std::string RedirectXml(const std::wstring& url, const Product& product)
{
    return "<redirect url=\"" + Narrow(url) + "\" licenseid=\"" + Narrow(product.license) + "\" sourceid=\"" +
           Narrow(product.sourceId) + "\"/>";
}

MessageServer::MessageServer()
{
    m_http.On(kPath, [this](const HttpRequest& request) { return Answer(request); });
}

void MessageServer::Serve(const Product& product)
{
    product.SetMachineValue(L"MessageServerURL", Url());
    m_http.On(DocumentPath(product), [this, product](const HttpRequest& request) {
        const std::lock_guard lock(m_mutex);
        const char* type = request.target.ends_with("?preload_messages") ? "preload_messages" : "messages";
        return HttpReply{.body = AnswerXml(ResponseXml(1, "ok", Content(product), type))};
    });

    const std::lock_guard lock(m_mutex);
    m_products.push_back(product);
}

void MessageServer::SetMessages(const Messages& messages, std::string_view more)
{
    const std::lock_guard lock(m_mutex);
    m_messages = ListedMessagesXml(messages, more);
}

void MessageServer::SetWorkflowMessages(const Messages& messages, const Product& product,
                                        const std::string& definitions)
{
    std::string downloads;
    for (const std::string name : kRequiredAssets)
    {
        const bool isDefinitions = name == "workflowdef";
        const std::string path = "/assets/" + Narrow(product.license) + '/' + name;
        m_http.On(path, {.body = isDefinitions ? definitions : name});
        downloads += "<download name=\"" + name + "\" url=\"" + Narrow(m_http.Url(path)) + "\" localpath=\"" + name +
                     (isDefinitions ? ".xml" : ".txt") + "\"/>";
    }

    const std::lock_guard lock(m_mutex);
    m_workflows[product.license] = WorkflowMessagesXml(messages, "<downloads>" + downloads + "</downloads>") +
                                   "<workflowmessagelist ids=\"" + IdList(messages) + "\"/>";
}

void MessageServer::SetTrackingStatus(const std::string& status)
{
    const std::lock_guard lock(m_mutex);
    m_trackingStatus = status;
}

void MessageServer::SetFault(HttpFault fault)
{
    const std::lock_guard lock(m_mutex);
    m_fault = fault;
}

std::vector<std::string> MessageServer::Requests(std::string_view containing) const
{
    std::vector<std::string> bodies;
    for (const HttpRequest& request : m_http.Requests(kPath))
    {
        if (request.body.find(containing) != std::string::npos)
            bodies.push_back(request.body);
    }
    return bodies;
}

bool MessageServer::WaitForRequests(size_t count, std::string_view containing) const
{
    return WaitUntil([&] { return Requests(containing).size() >= count; });
}

HttpReply MessageServer::Answer(const HttpRequest& request) const
{
    const std::lock_guard lock(m_mutex);
    std::string responses;
    for (const char* type : {"messages", "preload_messages"})
    {
        if (const int version = ItemVersion(request.body, type))
            responses += MessagesResponse(version, type);
    }
    for (const char* type : {"message_tracking", "feature_usage_track"})
    {
        if (const int version = ItemVersion(request.body, type))
            responses += ResponseXml(version, m_trackingStatus, {}, type);
    }
    return {.body = AnswerXml(responses), .fault = m_fault};
}

std::string MessageServer::MessagesResponse(int version, const std::string& type) const
{
    if (version == 1 || m_products.empty())
        return ResponseXml(version, "ok", m_products.empty() ? m_messages : Content(m_products.front()), type);

    std::string redirects;
    for (const Product& product : m_products)
    {
        redirects += RedirectXml(m_http.Url(DocumentPath(product) + '?' + type), product);
        if (version == 2)
            break;
    }
    return ResponseXml(version, "redirect", "<redirects>" + redirects + "</redirects>", type);
}

std::string MessageServer::Content(const Product& product) const
{
    const bool isMain = product.license == m_products.front().license;
    const auto workflows = m_workflows.find(product.license);
    return (isMain ? m_messages : ListedMessagesXml({})) + (workflows != m_workflows.end() ? workflows->second : "");
}
} // namespace test
