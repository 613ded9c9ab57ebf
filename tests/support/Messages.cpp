#include "tests/support/Messages.h"

#include "tests/support/Sandbox.h"

#include <algorithm>

namespace test
{
namespace
{
std::string Escaped(std::string_view text)
{
    std::string escaped;
    for (const char byte : text)
    {
        if (std::string_view("<>&\"\r\n\t").find(byte) == std::string_view::npos)
            escaped += byte;
        else
            escaped += "&#" + std::to_string(byte) + ';';
    }
    return escaped;
}

std::string Attribute(const std::string& name, std::string_view value)
{
    return ' ' + name + "=\"" + Escaped(value) + '"';
}

std::string ElementUnlessEmpty(const std::string& name, const std::string& content)
{
    return content.empty() ? content : '<' + name + '>' + content + "</" + name + '>';
}

std::wstring FileIn(const std::wstring& folder, std::string_view relative)
{
    std::wstring path = folder + (folder.ends_with(L'\\') ? L"" : L"\\") + Widen(relative);
    std::ranges::replace(path, L'/', L'\\');
    return path;
}

struct ListKind
{
    const char* start;
    const char* end;
    const char* file;
};

constexpr ListKind kMessages{"<messages>\n", "</messages>", "Messages.xml"};
constexpr ListKind kWorkflow{"<wm:workflowmessages xmlns:wm=\"urn:nuvix:workflow-messages\">\n",
                             "</wm:workflowmessages>", "WorkflowMessages.xml"};

std::string ListXml(const ListKind& kind, const Messages& messages, std::string (Message::*xmlOf)() const,
                    std::string_view more)
{
    std::string xml = kind.start;
    for (const Message& message : messages)
        xml += (message.*xmlOf)();
    return xml.append(more).append(kind.end);
}

void WriteList(const ListKind& kind, const std::wstring& folder, const Messages& messages, std::string_view more)
{
    for (const Message& message : messages)
        message.WriteContentFiles(folder);
    WriteBytes(FileIn(folder, kind.file),
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + ListXml(kind, messages, &Message::CachedXml, more));
}
} // namespace

Message::Message(const std::string& id) : m_attributes{{"id", id}, {"modified-timestamp", "1"}} {}

Message Message::ForWorkflow(const std::string& id, const std::string& stepName)
{
    Message message(id);
    message.m_element = "wm:workflowmessage";
    return message.With("wm:name", stepName);
}

Message& Message::With(const std::string& attribute, const std::string& value)
{
    m_attributes[attribute] = value;
    return *this;
}

Message& Message::Without(const std::string& attribute)
{
    m_attributes.erase(attribute);
    return *this;
}

Message& Message::In(const std::string& context)
{
    m_contexts.push_back(context);
    return *this;
}

Message& Message::Content(const std::string& type, const std::string& localPath, const std::string& text)
{
    m_contents.push_back({type, localPath, text, {}});
    return *this;
}

Message& Message::Body(const std::string& text) { return Content("body", Id() + "/body.htm", text); }

Message& Message::Detail(const std::string& text) { return Content("detail", Id() + "/detail.htm", text); }

Message& Message::Sized(const std::string& width, const std::string& height)
{
    m_contents.back().size =
        (width.empty() ? "" : Attribute("width", width)) + (height.empty() ? "" : Attribute("height", height));
    return *this;
}

void Message::WriteContentFiles(const std::wstring& folder) const
{
    for (const Page& content : m_contents)
    {
        if (!content.localPath.empty() && !content.text.empty())
            WriteBytes(FileIn(folder, content.localPath), content.text);
    }
}

std::string Message::Xml(bool withTexts) const
{
    std::string attributes;
    for (const auto& [name, value] : m_attributes)
        attributes += Attribute(name, value);

    std::string contexts;
    for (const std::string& context : m_contexts)
        contexts += "<context" + Attribute("id", context) + "/>";

    std::string contents;
    for (const Page& content : m_contents)
    {
        const bool hasFile = !content.localPath.empty();
        contents += "<content" + Attribute("type", content.type) + content.size +
                    (hasFile ? Attribute("localpath", content.localPath) : "") + '>' +
                    (withTexts || !hasFile ? Escaped(content.text) : "") + "</content>";
    }

    return '<' + m_element + attributes + '>' + ElementUnlessEmpty("contexts", contexts) +
           ElementUnlessEmpty("contents", contents) + "</" + m_element + ">\n";
}

std::string MessagesXml(const Messages& messages, std::string_view more)
{
    return ListXml(kMessages, messages, &Message::ServerXml, more);
}

std::string WorkflowMessagesXml(const Messages& messages, std::string_view more)
{
    return ListXml(kWorkflow, messages, &Message::ServerXml, more);
}

std::string IdList(const Messages& messages)
{
    std::string ids;
    for (const Message& message : messages)
        ids += (ids.empty() ? "" : ",") + message.Id();
    return ids;
}

void WriteMessages(const std::wstring& folder, const Messages& messages, std::string_view more)
{
    WriteList(kMessages, folder, messages, more);
}

void WriteWorkflowMessages(const std::wstring& folder, const Messages& messages, std::string_view more)
{
    WriteList(kWorkflow, folder, messages, more);
}
} // namespace test
