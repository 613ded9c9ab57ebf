// A retrieval in which one message in a hundred has changed, against what no retrieval can do without: a post, parsing
// the answer, copying the cache folder and saving the list, done with bare WinINet, MSXML and file copies.
#include "dimsgux/server/MsgUtil.h"
#include "Measure.h"
#include "tests/support/fixtures/Cores.h"
#include "tests/support/MessageServer.h"
#include "tests/support/Sandbox.h"

#include <wininet.h>

#include <stdexcept>

namespace
{
constexpr int kOneChangeIn = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kGrowth = 10;

using UniqueInternet = Unique<HINTERNET, InternetCloseHandle>;

void Require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

std::string Page(int edition) { return "<p>Edition " + std::to_string(edition) + std::string(400, '.') + "</p>"; }

test::Messages Edition(int count, int edition)
{
    test::Messages messages;
    for (int i = 0; i < count; ++i)
    {
        const int changed = i % kOneChangeIn == 0 ? edition : 0;
        const std::string id = std::to_string(i);
        messages.push_back(
            test::Message(id)
                .With("modified-timestamp", std::to_string(changed))
                .With("validity", "/productmanifest//licenseinfo[@langcode='en']")
                .Content("body", std::to_string(i / kFilesPerFolder) + '/' + id + ".htm", Page(changed)));
    }
    return messages;
}

void BarePost(unsigned short port, const std::wstring& file)
{
    const UniqueInternet session(InternetOpenW(L"bench", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    const UniqueInternet connection(
        InternetConnectW(session.Get(), L"127.0.0.1", port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    const UniqueInternet request(HttpOpenRequestW(connection.Get(), L"POST",
                                                  test::Widen(test::MessageServer::kPath).c_str(), nullptr, nullptr,
                                                  nullptr, INTERNET_FLAG_NO_CACHE_WRITE, 0));
    std::string body = R"(<multipart><request version="1" type="messages"/></multipart>)";
    Require(HttpSendRequestW(request.Get(), nullptr, 0, body.data(), static_cast<DWORD>(body.size())), "the post");

    std::string answer;
    std::string piece(1 << 16, '\0');
    for (DWORD read = 0;
         InternetReadFile(request.Get(), piece.data(), static_cast<DWORD>(piece.size()), &read) && read;)
        answer.append(piece, 0, read);
    test::WriteBytes(file, answer);
}

void BareCopy(const std::wstring& from, const std::wstring& to)
{
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW found;
    const UniqueFind search(FindFirstFileW((from + L"\\*").c_str(), &found));
    do
    {
        const std::wstring name = std::wstring(L"\\") + found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            Require(CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE), "the copy");
        else if (found.cFileName[0] != L'.')
            BareCopy(from + name, to + name);
    } while (FindNextFileW(search.Get(), &found));
}

void BareRetrieval(unsigned short port, const std::wstring& activeFolder, const std::wstring& folder)
{
    const std::wstring answerFile = test::Path(L"answer.xml");
    BarePost(port, answerFile);

    const IXMLDOMDocumentPtr answer = Dom::CreateDocument();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    answer->load(Variant(answerFile.c_str()), &loaded);
    Require(loaded, "parsing");

    BareCopy(activeFolder, folder);
    Require(answer->save(Variant((folder + L"\\Messages.xml").c_str())) == S_OK, "saving");
}

// A product with a full cache, and its server.
class Installation
{
public:
    explicit Installation(int count)
        : m_count(count), m_product{.name = std::to_wstring(count), .sourceId = std::to_wstring(count)}
    {
        test::WriteMessages(m_product.UserCache(2) + L"Messages", Edition(count, 0));
        test::SetDword(HKEY_LOCAL_MACHINE, m_product.RegistryPath(), L"RequestVersion", 1);
        m_server.Serve(m_product);
        m_client->SetCore(&m_cores.Facade());
        m_client->UpdateProductManifest();
    }

    double Retrieve()
    {
        m_server.SetMessages(Edition(m_count, ++m_edition));
        const double seconds =
            bench::Seconds([&] { Require(m_client->SendRequest({}, nullptr).Succeeded(), "retrieval"); });
        Require(test::ReadBytes(ActiveFolder() + L"\\0\\0.htm") == Page(m_edition), "the changed page");
        return seconds;
    }

    double RetrieveBare()
    {
        return bench::Seconds([&] { BareRetrieval(m_server.Http().Port(), ActiveFolder(), test::Path(L"bare")); });
    }

private:
    std::wstring ActiveFolder() const { return m_client->GetMessagesFolder(true).GetString(); }

    const int m_count;
    const test::Product m_product;
    test::Cores m_cores{m_product};
    test::MessageServer m_server;
    const std::shared_ptr<NVXVKA::CMsgUtil> m_client = NVXVKA::CMsgUtil::Create();
    int m_edition = 0;
};
} // namespace

int main(int argc, char** argv)
{
    const bench::Mode mode(argc, argv);
    const test::Sandbox sandbox;
    const ComApartment apartment;
    const int messages = mode.Pick(5'000, 500);
    Installation tenth(messages / kGrowth);
    Installation full(messages);

    // In turns, and the short one ten times over, so that all three meet the same load on the machine.
    double small = std::numeric_limits<double>::max();
    double large = small;
    double bare = small;
    for (int round = 0; round < mode.Pick(3, 1); ++round)
    {
        double total = 0;
        for (int repeat = 0; repeat < kGrowth; ++repeat)
            total += tenth.Retrieve();
        small = std::min(small, total / kGrowth);
        large = std::min(large, full.Retrieve());
        bare = std::min(bare, full.RetrieveBare());
    }

    std::printf("retrievals of %d and %d messages\n", messages, messages / kGrowth);
    bench::Report report(mode);
    report.AtMost("retrieving the larger, 1% changed / post, parse, copy and save", large / bare, 3);
    report.AtMost("retrieving ten times the messages", large / small, 13);
    return report.ExitCode();
}
