// A client with real cores and a server to talk to.
#pragma once

#include "dimsgux/server/MsgUtil.h"
#include "tests/dimsgux/store/MarkedMessageData.h"
#include "tests/support/fixtures/Cores.h"
#include "tests/support/MessageServer.h"
#include "tests/support/Printers.h"

#include <algorithm>
#include <filesystem>

using NVXVKA::CMsgUtil;
using test::Message;

inline bool Holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Notes down which folder was the active one each time it was told to reload.
struct Listener : MarkedMessageData
{
    explicit Listener(const CMsgUtil& watched) : client(watched) {}

    IXMLDOMDocumentPtr LoadMessageList() override
    {
        folders.emplace_back(client.GetMessagesFolder(true));
        return {};
    }

    const CMsgUtil& client;
    std::vector<std::wstring> folders;
};

struct Client : testing::Test
{
    Client()
    {
        server.Serve(product);
        client->SetCore(&cores.Facade());
    }
    ~Client() override { client->Shutdown(); }

    XmlResult Send(const RequestOptions& options = {}) { return client->SendRequest(options, &listener); }
    XmlResult SendTracking() { return client->SendRequest({}, nullptr, true); }

    // A retrieval that is expected to succeed.
    void Retrieve(const test::Messages& messages, const RequestOptions& options = {})
    {
        server.SetMessages(messages);
        const XmlResult result = Send(options);
        ASSERT_EQ(result.GetCode(), 0) << result.GetErrorText();
    }

    // Scripts the answer to a post, or a document that a redirect can name.
    void Answer(const std::string& responses) { Publish(test::MessageServer::kPath, responses); }
    std::wstring Publish(const std::string& path, const std::string& responses)
    {
        server.Http().On(path, {.body = test::AnswerXml(responses)});
        return server.Http().Url(path);
    }

    void AskForVersion(DWORD version) const { test::SetDword(HKEY_LOCAL_MACHINE, key, L"RequestVersion", version); }
    void SetOption(const wchar_t* name, const wchar_t* value) const
    {
        ASSERT_TRUE(cores.Main().SetMessagePolicyOption(name, value, false));
    }

    static DWORD ActiveCache(const test::Product& owner = {})
    {
        return test::GetDword(HKEY_CURRENT_USER, owner.RegistryPath(), L"CacheNumber").value_or(0);
    }
    static std::wstring Active(const std::wstring& relative, const test::Product& owner = {})
    {
        return owner.UserCache(static_cast<int>(ActiveCache(owner))) + relative;
    }
    static std::string Body(const std::wstring& id)
    {
        return test::ReadBytes(Active(L"Messages\\" + id + L"\\body.htm"));
    }

    // The texts of what the path selects in a file, joined by commas.
    static std::string Values(const std::wstring& file, const std::wstring& path)
    {
        const auto document = Dom::CreateDocument();
        if (!Dom::LoadFile(document, file.c_str()))
            return "no list";
        std::string values;
        for (const IXMLDOMNodePtr& node : Dom::SelectNodes(document, path))
            values += (values.empty() ? "" : ",") + test::Narrow(Dom::Text(node));
        return values;
    }
    static std::string Cached(const std::wstring& path = L"message/@id")
    {
        return Values(Active(L"Messages\\Messages.xml"), L"/messages/" + path);
    }
    static std::string CachedWorkflows(const test::Product& owner = {})
    {
        return Values(Active(L"Workflow\\WorkflowMessages.xml", owner), L"/*/*/@id");
    }

    static bool HasTemporaryFiles()
    {
        const auto isTemporary = [](const auto& entry) { return entry.path().extension() == ".tmp"; };
        return std::ranges::any_of(std::filesystem::recursive_directory_iterator(test::Path()), isTemporary);
    }

    const test::Product product;
    const std::wstring key = product.RegistryPath();
    test::Cores cores{product};
    test::MessageServer server;
    const std::shared_ptr<CMsgUtil> client = CMsgUtil::Create();
    Listener listener{*client};
};
