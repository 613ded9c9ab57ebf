// The content library's service on loopback, and a client of it over real cores.
#pragma once

#include "content/DAM.h"
#include "tests/support/fixtures/Cores.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/Wait.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

namespace test
{
inline constexpr char kSoapPath[] = "/damws/services/DAMSOAP";
inline constexpr char kUploadPath[] = "/damws/servlet/FileUploader";
inline constexpr char kImportPath[] = "/damws/services/FlexService";
inline constexpr char kCategoriesPath[] = "/categories";
// Tests search the log and the dumps for this text, so it must not occur there for another reason.
inline constexpr char kSessionKey[] = "s3cr3t";

// Cache files are compared with this text byte for byte, layout included. Nature occurs under two
// parents, so a name alone does not identify a category; its ids 11 and 211 do.
inline constexpr char kCategories[] = R"(<nodes>
  <node name="PhotosX64" categoryId="1" groups="pro,basic"><node name="Nature" categoryId="11" hasAssets="true"/></node>
  <node name="All" categoryId="2"><node name="Photos" categoryId="21"><node name="Nature" categoryId="211"/></node></node>
</nodes>)";

// An empty part is found in every text, so it makes a check that cannot fail.
inline bool Holds(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

// Whether the temporary folder holds nothing but the log.
inline bool NoResponseFiles()
{
    // An empty folder passes as well.
    return std::ranges::all_of(std::filesystem::directory_iterator(Path(L"Temp")),
                               [](const auto& file) { return Holds(file.path().string(), "_VKALog"); });
}

// What stands between the first opener and the next closer.
inline std::string Between(const std::string& text, const std::string& opener, const std::string& closer)
{
    // With the text "id=5;", the opener "id=" and the closer ";", start is 0, the closer is found
    // at 4, and 4 - 0 - 3 leaves one character, "5". A missing opener gives an empty string. A
    // missing closer gives the rest of the text, because npos minus the offsets is still larger
    // than what remains and substr stops at the end.
    const size_t start = text.find(opener);
    if (start == text.npos)
        return {};
    return text.substr(start + opener.size(), text.find(closer, start + opener.size()) - start - opener.size());
}

// The content is inserted as it stands, so the caller must pass well-formed, escaped XML. The
// operation's name has to be the one that was asked for, as the client looks for the matching
// Response element.
inline HttpReply Answer(const std::string& operation, const std::string& content = {},
                        const std::string& attributes = "status='true'")
{
    return {.body = "<soapenv:Envelope xmlns:soapenv='http://schemas.xmlsoap.org/soap/envelope/'><soapenv:Body><" +
                    operation + "Response xmlns='urn:service'><response " + attributes + ">" + content +
                    "</response></" + operation + "Response></soapenv:Body></soapenv:Envelope>"};
}

inline HttpReply Refusal(const std::string& operation, int code)
{
    return Answer(operation, "<error code='" + std::to_string(code) + "'/>", "status='false'");
}

// Opens sessions, takes uploads as asset 77, and reports success for every operation that has no answer of its own.
class ContentService
{
public:
    ContentService()
    {
        // Both ways to authenticate open the same session. Session needs the server's address,
        // which is available because the members exist before this body runs.
        for (const char* operation : {"damProductAuthenticate", "damAuthenticateGroup"})
            On(operation, Answer(operation, Session()));
        // The handler is looked up when a request comes in, so an answer set by On takes effect
        // for the next call of that operation.
        server.On(kSoapPath, [this](const HttpRequest& request) { return HandlerFor(OperationOf(request))(request); });
        server.On(kCategoriesPath, {.body = kCategories});
        server.On(kUploadPath, {.body = "<result><exogen>done</exogen></result>"});
        server.On(kImportPath, {.body = "<result><importAssetReturn>77</importAssetReturn></result>"});
        server.On("/account", [](const HttpRequest& request) {
            return HttpReply{.body = "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body>"
                                     "<authenticateResponse status='true' hash='h' userId='ann' profileId='" +
                                     Between(request.body, "userId=\"", "\"") + "'/></s:Body></s:Envelope>"};
        });
    }

    // Points an installed product here. The account service takes any user, whose name becomes the profile id.
    void Serve(const Product& product = {}) const
    {
        // The product must be installed first, and the values stay as they are until a test
        // overwrites them.
        product.SetMachineValue(L"DAMWebServiceURL", server.Url(kSoapPath));
        product.SetMachineValue(L"WebServiceURL", server.Url("/account"));
    }

    // The content of an answer that opens a session.
    std::string Session(const std::string& key = kSessionKey, int ttl = 3'600'000) const
    {
        // The placeholder's angle brackets are escaped so that they arrive as text, which the
        // client then replaces with its language. The nickname is the one a client reports until
        // it sets another.
        return "<sessionKey>" + key + "</sessionKey><ttl>" + std::to_string(ttl) + "</ttl><url tag='default'>" +
               Narrow(server.Url(kSoapPath)) + "</url><url tag='getCategoryXML'>" +
               Narrow(server.Url(kCategoriesPath)) +
               "?key=label_&lt;LangCode&gt;</url><usernickname>Sam</usernickname>";
    }

    // Replaces an earlier handler for the same operation, which lets a test change the answer
    // between two calls.
    void On(const std::string& operation, HttpServer::Handler handler)
    {
        const std::lock_guard lock(m_mutex);
        m_handlers[operation] = std::move(handler);
    }
    void On(const std::string& operation, const HttpReply& reply)
    {
        // The lambda holds its own copy, so the caller's reply may be a temporary.
        On(operation, [reply](const HttpRequest&) { return reply; });
    }

    std::vector<HttpRequest> Calls(const std::string& operation) const
    {
        // Works on a copy of the server's record; calls of the same operation keep their order.
        std::vector<HttpRequest> calls = server.Requests(kSoapPath);
        std::erase_if(calls, [&](const HttpRequest& call) { return OperationOf(call) != operation; });
        return calls;
    }

private:
    // Relies on the namespace attribute that follows the element's name: a body with
    // "<soap:Body><rateAsset xmlns=" gives rateAsset. A body of another form gives an empty name.
    static std::string OperationOf(const HttpRequest& request) { return Between(request.body, "<soap:Body><", " "); }

    HttpServer::Handler HandlerFor(const std::string& operation)
    {
        // The lock covers the lookup alone. The handler is returned as a copy and runs after the
        // lock is released, so it may take long, or call On, without blocking other requests.
        const std::lock_guard lock(m_mutex);
        if (m_handlers.contains(operation))
            return m_handlers[operation];
        // Bare success without content, which is enough for operations that return no data but
        // leaves out elements such as nickname.
        return [operation](const HttpRequest&) { return Answer(operation); };
    }

    std::mutex m_mutex;
    std::map<std::string, HttpServer::Handler> m_handlers;

public:
    // Declared after the mutex and the map, and so destroyed before them, since its handler uses
    // both.
    HttpServer server;
};

// Makes a core one that knows of a subscription, as none of the library's own does.
class Subscription final : public WTokenValueProvider
{
public:
    Subscription(WVKACoreBase& core, const wchar_t* id) : m_id(id)
    {
        // The core is linked as the next provider before this object takes its place, so a token
        // asked for from then on has somewhere to go.
        SetNextProvider(&core);
        core.GetTokenReplacer()->SetValueProvider(this);
    }

    bool GetTokenValue(TokenId id, WStringEx& value) override
    {
        // Other tokens go on to the core, whose values stay in force.
        if (id != TokenId::SubscriptionID)
            return GetNextProviderValue(id, value);
        value = m_id;
        return true;
    }

private:
    WStringEx m_id;
};

struct ContentTest : testing::Test
{
    // Runs after the members are built, the client included, so the address is in place only from
    // here on and must be read when a request is made.
    ContentTest() { service.Serve(); }

    // A failed ASSERT leaves this helper, not the test that called it, which then goes on without
    // a user.
    void SignIn(const wchar_t* user) { ASSERT_EQ(cores.Facade().SignInUser(user, L"pw", nullptr), kVkaSuccess); }

    // The text of the category tree, or the result as a number.
    std::string Tree(bool localized = false)
    {
        std::wstring buffer(8192, L'\0');
        size_t size = buffer.size();
        const int result = dam->GetCategoryTree(localized, buffer.data(), &size);
        // The buffer is longer than the text, so c_str() is used to stop at the terminator instead
        // of taking all 8192 characters.
        return result == kVkaSuccess ? Narrow(buffer.c_str()) : std::to_string(result);
    }

    // The order of the members matters: they are destroyed from last to first, so the client goes
    // before its sink and its cores, and the service goes last.
    ContentService service;
    HttpServer& server = service.server;
    Cores cores;
    RecordingSink sink;
    Owned<IDAM> dam = CDAM::Create(cores.Map(), nullptr, &sink);
};

// The texts of the nodes that the path selects, with blanks between them.
inline std::string Texts(IXMLDOMNode* context, const wchar_t* path)
{
    // The blank is put in front of a text once something has been collected, so there is none at
    // the end.
    std::string texts;
    for (const IXMLDOMNodePtr& node : Dom::SelectNodes(context, path))
        texts += (texts.empty() ? "" : " ") + Narrow(Dom::Text(node));
    return texts;
}
} // namespace test
