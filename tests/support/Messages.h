// Messages as the server sends them and as a cache holds them. All texts are UTF-8.
//
//     test::WriteMessages(product.UserCache(2) + L"Messages",
//                         {test::Message("1").With("priority", "5").Body("<p>Hello</p>"),
//                          test::Message("2").With("type", "Update").Detail(page).In("Paint")});
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace test
{
class Message
{
public:
    // Its only other attribute is a "modified-timestamp" of 1.
    explicit Message(const std::string& id);

    // The same with "wm:workflowmessage" for its element, and the name by which a workflow step finds it.
    static Message ForWorkflow(const std::string& id, const std::string& stepName);

    // Sets an attribute; the value is escaped here.
    Message& With(const std::string& attribute, const std::string& value);
    Message& Without(const std::string& attribute);

    // Adds a context, and a content. The files of the last two are "<id>/body.htm" and "<id>/detail.htm".
    Message& In(const std::string& context);
    Message& Content(const std::string& type, const std::string& localPath, const std::string& text);
    Message& Body(const std::string& text);
    Message& Detail(const std::string& text);

    // Gives the content that was added last a size. An empty extent is left out.
    Message& Sized(const std::string& width, const std::string& height);

    std::string Id() const { return m_attributes.at("id"); }

    // The server sends the contents' texts inline; a cache has them in files under its folder.
    std::string ServerXml() const { return Xml(true); }
    std::string CachedXml() const { return Xml(false); }
    void WriteContentFiles(const std::wstring& folder) const;

private:
    struct Page
    {
        std::string type;
        std::string localPath;
        std::string text;
        std::string size; // as attributes
    };

    std::string Xml(bool withTexts) const;

    std::string m_element = "message";
    std::map<std::string, std::string> m_attributes;
    std::vector<std::string> m_contexts;
    std::vector<Page> m_contents;
};

using Messages = std::vector<Message>;

// The "messages" and "wm:workflowmessages" elements of a server's answer. More is XML for their end, such as
// "downloads".
std::string MessagesXml(const Messages& messages, std::string_view more = {});
std::string WorkflowMessagesXml(const Messages& messages, std::string_view more = {});

// "1,2,3", for an answer's "messagelist".
std::string IdList(const Messages& messages);

// Fill a cache's "Messages" or "Workflow" folder: its list, and the content files.
void WriteMessages(const std::wstring& folder, const Messages& messages, std::string_view more = {});
void WriteWorkflowMessages(const std::wstring& folder, const Messages& messages, std::string_view more = {});
} // namespace test
