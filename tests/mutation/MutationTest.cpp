// Mutated forms of what the engine reads from outside. Each input must be taken or refused: no crash, no hang, and
// nothing written outside the folders that the input may write to. The inputs are seeded, so that a finding can be
// repeated: the seed and the count are printed, and NVX_MUTATION_SEED and NVX_MUTATIONS set them.
#include "dimsgux/list/MsgFilter.h"
#include "dimsgux/server/MsgUtil.h"
#include "downloads/jobs/ZirParamHandler.h"
#include "nvxvka/schedule/VKAScheduleDataIter.h"
#include "tests/dimsgux/store/MarkedMessageData.h"
#include "tests/mutation/Mutator.h"
#include "tests/support/fixtures/Cores.h"
#include "tests/support/MessageServer.h"
#include "tests/support/Printers.h"
#include "VKA_UI/browser/Html.h"
#include "VKA_UI/pages/VkaCommand.h"

#include <shellapi.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using test::Message;

// Ends the process, naming the input, when one input takes longer than any should.
class Watchdog
{
public:
    static constexpr std::chrono::seconds kLimit{30};

    Watchdog() : m_thread([this] { Watch(); }) {}

    ~Watchdog()
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }

    void Begin(const char* target, int index, const std::string& input)
    {
        const std::lock_guard lock(m_mutex);
        m_target = target;
        m_index = index;
        m_input = input;
        m_started = std::chrono::steady_clock::now();
        m_busy = true;
    }

    void End()
    {
        const std::lock_guard lock(m_mutex);
        m_busy = false;
    }

private:
    // The watch is told to stop by a flag under the mutex, not by the thread's stop token: a wait that takes a stop
    // token registers a callback, and a callback that another thread is running when it is removed is waited for in
    // libstdc++'s own pool of waiters, which loses a wake-up now and then on MinGW.
    void Watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_changed.wait_for(lock, std::chrono::seconds(1), [this] { return m_stopping; }))
        {
            if (m_busy && std::chrono::steady_clock::now() - m_started > kLimit)
            {
                std::fprintf(stderr, "%s: input %d of seed %llu did not end:\n%s\n", m_target, m_index,
                             static_cast<unsigned long long>(test::MutationSeed()), m_input.c_str());
                std::fflush(stderr);
                TerminateProcess(GetCurrentProcess(), 3);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const char* m_target = "";
    int m_index = 0;
    std::string m_input;
    std::chrono::steady_clock::time_point m_started;
    bool m_busy = false;
    bool m_stopping = false;
    std::jthread m_thread;
};

// The files below a folder, with the times they were last written, leaving out the folders named.
using Snapshot = std::map<std::wstring, ULONGLONG>;
constexpr ULONGLONG kFolder = ~0ULL;

bool Inside(const std::wstring& path, const std::wstring& folder)
{
    std::wstring prefix = folder;
    if (!prefix.ends_with(L'\\'))
        prefix += L'\\';
    return path.size() >= prefix.size() &&
           CompareStringOrdinal(path.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

void Take(const std::wstring& folder, const std::vector<std::wstring>& skipped, Snapshot& snapshot)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L'\\' + name;
        if (std::ranges::any_of(skipped, [&](const std::wstring& skip) { return Inside(path + L'\\', skip); }))
            continue;
        const ULARGE_INTEGER written{{found.ftLastWriteTime.dwLowDateTime, found.ftLastWriteTime.dwHighDateTime}};
        const bool isFolder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        snapshot[path] = isFolder ? kFolder : written.QuadPart;
        if (isFolder && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            Take(path, skipped, snapshot);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

Snapshot Take(const std::wstring& folder, const std::vector<std::wstring>& skipped = {})
{
    Snapshot snapshot;
    Take(folder, skipped, snapshot);
    return snapshot;
}

// What is new or was written again since the first snapshot, outside the folders allowed. Making the folders on the
// way to an allowed one is allowed too.
std::vector<std::wstring> Written(const Snapshot& before, const Snapshot& after,
                                  const std::vector<std::wstring>& allowed)
{
    const auto isAllowed = [&](const std::wstring& path, ULONGLONG time) {
        return std::ranges::any_of(allowed, [&](const std::wstring& folder) {
            return Inside(path, folder) || (time == kFolder && Inside(folder + L'\\', path));
        });
    };
    std::vector<std::wstring> written;
    for (const auto& [path, time] : after)
    {
        const auto earlier = before.find(path);
        if ((earlier == before.end() || earlier->second != time) && !isAllowed(path, time))
            written.push_back(path);
    }
    return written;
}

// Everything on the drive but Windows, Wine's profiles and the sandboxes, which come and go with the tests that run
// meanwhile. Our own sandbox is watched input by input.
class DriveWatch
{
public:
    DriveWatch() : m_before(Take(L"C:", kSkipped)) {}

    std::vector<std::wstring> Written() const { return ::Written(m_before, Take(L"C:", kSkipped), {}); }

private:
    inline static const std::vector<std::wstring> kSkipped = {L"C:\\windows", L"C:\\users", L"C:\\sandbox"};

    Snapshot m_before;
};

// Runs the target on every input, and checks what each one wrote. The target answers whether it took the input; how
// many were taken is printed, to show how deep the inputs reach.
template <typename Target>
void Drive(const char* name, test::Mutator& mutator, const std::vector<std::wstring>& allowed, Target&& target)
{
    const int count = test::MutationCount();
    std::printf("%s: %d inputs of seed %llu\n", name, count, static_cast<unsigned long long>(test::MutationSeed()));
    const DriveWatch drive;
    Watchdog watchdog;
    int taken = 0;
    for (int index = 0; index < count; ++index)
    {
        const std::string input = mutator.Next();
        const Snapshot before = Take(test::Path());
        watchdog.Begin(name, index, input);
        taken += target(input) ? 1 : 0;
        watchdog.End();
        const std::vector<std::wstring> written = Written(before, Take(test::Path()), allowed);
        ASSERT_TRUE(written.empty()) << "input " << index << " wrote " << test::Narrow(written.front()) << ":\n"
                                     << input;
    }
    std::printf("%s: %d taken\n", name, taken);
    const std::vector<std::wstring> outside = drive.Written();
    EXPECT_TRUE(outside.empty()) << "written outside the sandbox: " << test::Narrow(outside.front());
}

// Words that mean something to one reader or another.
std::vector<std::string> Dictionary()
{
    return {"<!DOCTYPE m [<!ENTITY e SYSTEM \"file:///C:/windows/win.ini\">]>",
            "&e;",
            "&amp;",
            "&#0;",
            "&#xFFFF;",
            "<![CDATA[",
            "]]>",
            "..\\",
            "../",
            "\\\\server\\share\\",
            "C:\\",
            "CON",
            "file.txt:stream",
            "%00",
            "%2e%2e%5c",
            "%s%n%d",
            "'",
            "\"",
            "' or '1'='1",
            "]/*[",
            "(",
            ")",
            " AND ",
            " OR ",
            " | ",
            "/registry/regkey[@name='hkcu/software']",
            "-1",
            "0",
            "2147483648",
            "99999999999999999999",
            "4294967295",
            "\xEF\xBF\xBF",
            "\xC3\xA9",
            "\xF0\x9F\x98\x80",
            "\xFF\xFE",
            std::string(300, 'A')};
}

struct Mutation : testing::Test
{
    test::Mutator Mutator(std::vector<std::string> corpus, std::vector<std::string> words = {},
                          test::Mutator::Kind kind = test::Mutator::Kind::Text) const
    {
        std::vector<std::string> dictionary = Dictionary();
        dictionary.insert(dictionary.end(), words.begin(), words.end());
        return test::Mutator(test::MutationSeed(), std::move(corpus), std::move(dictionary), kind);
    }

    const std::wstring temporary = test::Path(L"Temp");
};

// ---------------------------------------------------------------------------------------------------------------------
// Server answers, and the documents that their redirects name

struct ServerAnswers : Mutation
{
    ServerAnswers()
    {
        server.Serve(product);
        client->SetCore(&cores.Facade());
        client->UpdateProductManifest();
        test::SetDword(HKEY_LOCAL_MACHINE, product.RegistryPath(), L"RequestVersion", 1);
    }
    ~ServerAnswers() override { client->Shutdown(); }

    std::string Corpus(int edition)
    {
        const test::Messages messages = {
            Message("1")
                .With("priority", "5")
                .With("valid-to", "9000000000")
                .With("validity", "/productmanifest//licenseinfo[@langcode='en']")
                .In("Paint")
                .Body("<p>one &amp; " + std::to_string(edition) + "</p>")
                .Sized("300", "200"),
            Message("2").With("type", "Update").With("modified-timestamp", std::to_string(edition)).Detail("<p/>"),
            Message("3").Content("image", "3/pictures/logo.png", "PNG"),
        };
        const std::string downloads = "<downloads><download name=\"asset\" url=\"" +
                                      test::Narrow(server.Http().Url("/assets/a")) +
                                      "\" localpath=\"assets/a.txt\"/></downloads>";
        return test::ResponseXml(1, "ok", test::ListedMessagesXml(messages, downloads)) +
               "<servercookies><cookie name=\"c\" value=\"1\"/></servercookies><requestid>42</requestid>";
    }

    const test::Product product;
    test::Cores cores{product};
    test::MessageServer server;
    const std::shared_ptr<NVXVKA::CMsgUtil> client = NVXVKA::CMsgUtil::Create();
    MarkedMessageData listener;
};

TEST_F(ServerAnswers, AreTakenOrRefusedWithinTheCaches)
{
    const std::string redirect = test::Narrow(server.Http().Url("/documents/mutated"));
    server.Http().On("/assets/a", {.body = "asset"});
    test::Mutator answers = Mutator(
        {
            test::AnswerXml(Corpus(1)),
            test::AnswerXml(Corpus(2) + test::ResponseXml(1, "ok", {}, "message_tracking")),
            test::AnswerXml(test::ResponseXml(2, "ok", "<redirect url=\"" + redirect + "\"/>")),
            test::AnswerXml(test::ResponseXml(3, "ok",
                                              "<redirects><redirect url=\"" + redirect +
                                                  "\" licenseid=\"PNT\" sourceid=\"1001\"/></redirects>")),
        },
        {"localpath=\"", "url=\"", "status=\"failed\"", "version=\"3\"", "<message id=\"9\">", "</message>",
         "<redirect url=\"" + redirect + "\"/>"},
        test::Mutator::Kind::Markup);

    Drive("server answers", answers, {product.UserDataFolder(), product.CommonDataFolder(), temporary},
          [&](const std::string& input) {
              server.Http().On(test::MessageServer::kPath, {.body = input});
              server.Http().On("/documents/mutated", {.body = answers.Next()});
              const RequestOptions options{.activeCache = answers.Below(4) == 0, .fullRefresh = answers.Below(2) == 0};
              return client->SendRequest(options, &listener).GetCode() == 0;
          });

    // The engine still works.
    server.Http().On(test::MessageServer::kPath, {.body = test::AnswerXml(Corpus(3))});
    EXPECT_EQ(client->SendRequest({}, &listener).GetCode(), 0);
}

// ---------------------------------------------------------------------------------------------------------------------
// Display schedules, as hexadecimal texts

std::string Hex(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char byte : bytes)
        text += {kDigits[byte >> 4], kDigits[byte & 15]};
    return text;
}

std::string Bytes(const std::string& hex)
{
    std::string bytes;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes += static_cast<char>(std::strtol(hex.substr(at, 2).c_str(), nullptr, 16));
    return bytes;
}

TEST_F(Mutation, SchedulesAreJudgedOrRefused)
{
    // A delay, then every day until a count; a rule at a later stage; launches at exit; an unknown rule.
    const std::vector<std::string> corpus = {
        "10000000010001000100FFFFFFFF0000",
        "280000000100020000000200000000000100010001000A0000000000",
        "1C0000000100030002000500000000000200050001000200000001000200",
        "1C00000001000900FFFF0100000000000300000001000000000000000100",
    };
    std::vector<std::string> records;
    for (const std::string& text : corpus)
        records.push_back(Bytes(text));
    test::Mutator mutator = Mutator(records, {Bytes("0100010001000000000000000000")}, test::Mutator::Kind::Bytes);

    const std::wstring key = L"Software\\Nuvix\\Mutated";
    ScheduleIds ids{};
    PackFourCharFields(ids, "s", "l", "d");
    Drive("schedules", mutator, {}, [&](const std::string& input) {
        // Most inputs keep a true length, so that the rules behind it are read.
        std::string bytes = input;
        if (bytes.size() >= 4 && mutator.Below(4) != 0)
        {
            const auto size = static_cast<std::uint32_t>(bytes.size());
            std::memcpy(bytes.data(), &size, sizeof size);
        }
        WVKAScheduleDataIter schedule;
        if (!schedule.LoadFromText(test::WidenLoosely(mutator.Below(8) == 0 ? input : Hex(bytes)).c_str()))
            return false;
        schedule.SetKeys(key.c_str(), ids);
        schedule.SetLastLaunchTime(std::time(nullptr) - static_cast<std::time_t>(mutator.Below(100)) * 86400);
        for (int stage = 0; stage < 4; ++stage)
        {
            for (const ScheduleMode mode : {ScheduleMode::AtStart, ScheduleMode::AtExit, ScheduleMode::Forced})
            {
                schedule.IsDue(stage, mode, false);
                schedule.IsDue(stage, mode, true);
            }
        }
        schedule.CompactSchedule();
        schedule.DeleteSchedule();
        return true;
    });
}

// ---------------------------------------------------------------------------------------------------------------------
// Targeting expressions and time bounds

TEST_F(Mutation, TargetingRulesHoldOrNot)
{
    NVXVKA::CMsgFilter filter;
    filter.SetProductManifest(L"<productmanifest><licenseinfo licenseid='PNT' langcode='en' launches='3'/>"
                              L"<product id='PT' build='300'/></productmanifest>");
    filter.SetSystemInfo(L"<systeminfo online='true' os='10.0'/>");
    filter.SetUserInfo(L"<userinfo country='NZ'/>");
    test::SetString(HKEY_CURRENT_USER, L"Software\\Maker", L"build", L"301");

    test::Mutator mutator = Mutator({
        "/productmanifest/product[@id='PT' and @build > 200]",
        "/systeminfo[@online='true'] AND /registry/regkey[@notexist='hkcu/software/rival'] OR /userinfo[@country='NZ']",
        "/registry/regkey[@name='hkcu/software/maker']/regval[@name='build' and @value > 300] | /none",
        "(/productmanifest//licenseinfo[@launches >= 2] OR /none) AND NOT(/userinfo[@country='FR'])",
        "/productmanifest/licenseinfo[contains(@langcode, 'e')] AND /systeminfo[number(@os) > 6]",
    });
    Drive("targeting", mutator, {}, [&](const std::string& input) {
        const bool holds = filter.EvaluateExpression(test::WidenLoosely(input).c_str());

        const std::wstring bound = test::WidenLoosely(input.substr(0, 24));
        const IXMLDOMDocumentPtr message = Dom::Parse(L"<message id='1'/>");
        const IXMLDOMElementPtr element = Dom::Root(message);
        Dom::SetAttribute(element, L"valid-from", bound.c_str());
        Dom::SetAttribute(element, L"valid-to", bound.c_str());
        Dom::SetAttribute(element, L"validity", test::WidenLoosely(input).c_str());
        filter.IsValid(element);
        filter.IsVisible(element);
        return holds;
    });
}

// ---------------------------------------------------------------------------------------------------------------------
// Command URLs that pages navigate to

TEST_F(Mutation, CommandUrlsAreParsed)
{
    test::Mutator mutator = Mutator(
        {
            "vkacmd://FullBrowse?url=https%3A%2F%2Fwww.nuvix.example%2Fnews&addtrack=no",
            "vkacmd://openprogram?path=\"C:\\Program Files\\x.exe\"&params=\"-a&b\"",
            "vkacmd://ZIR?params=%253Czir_params%2520id%253D%25227%2522%253E",
            "vkacmd://setcookie?name=a&value=b&expires=1700000000",
            "vkacmd://Close?",
            "vkacmd://MsgCenter?msgid=1&msgid=2&width=300&height=200",
        },
        {"%", "%%", "%2", "?", "&", "=", "vkacmd://", "%25", "%26", "%3D"});
    Drive("command URLs", mutator, {}, [&](const std::string& input) {
        const VkaCommand command = ParseVkaCommandURL(test::WidenLoosely(input), L"file:///C:/pages/a.htm");
        command.Name();
        command.CountsAsClick();
        for (const wchar_t* name : {L"url", L"path", L"params", L"msgid", L"width", L"addtrack", L""})
        {
            command.Find(name);
            command.Number(name);
            command.YesOrNo(name);
        }
        Html::PercentUnescaped(test::WidenLoosely(input));
        return command.IsKnown();
    });
}

// ---------------------------------------------------------------------------------------------------------------------
// Download-job documents

TEST_F(Mutation, JobDocumentsMakeJobsOnlyInTheirFolder)
{
    test::Mutator mutator = Mutator(
        {
            "<ZIR_PARAMS id=\"7\" title=Caf\xC3\xA9 download_url=\"http://h/DOWNLOADS/?a=1&title=2&amp;b\">"
            "<DOWNLOADS silent=\"1\"><download url=\"http://h/a.exe\" saveas=\"a.exe\" size=\"10\"/></DOWNLOADS>"
            "<RUNCOMMANDS><runcommand command=\"a.exe\" params=\"/quiet\"/></RUNCOMMANDS></ZIR_PARAMS>",
            "<zir_params id=\"update-3\" download_signin=\"1\" install_trigger=\"1\"><downloads>"
            "<download url=\"http://h/p/b.msi?x=1\"/></downloads><runcommands/></zir_params>",
        },
        {"id=\"", "saveas=\"", "download_dir=\"relative\"", "title=", " -launch=1 ", "\" -file=\"x"},
        test::Mutator::Kind::Markup);

    const std::wstring downloads = test::Path(L"ProgramData\\Nuvix\\Downloads");
    Drive("job documents", mutator, {downloads, temporary}, [&](const std::string& input) {
        const std::wstring text = test::WidenLoosely(input);
        CZirParamHandler handler;
        if (!handler.Init(L"Software\\Nuvix\\Jobs", nullptr, text.c_str(), static_cast<int>(text.size()),
                          test::Path(L"cache\\detail.htm").c_str(), mutator.Below(2) == 0))
            return false;
        if (!handler.GenerateTargetXML())
            return false;
        {
            // As the download manager reads its line: one existing file, one launch kind, and nothing else.
            const std::wstring line = L"NuvixDownloadMgr " + std::wstring(handler.BuildLaunchCommandLine().GetString());
            int count = 0;
            wchar_t** const arguments = CommandLineToArgvW(line.c_str(), &count);
            const std::vector<std::wstring> words(arguments, arguments + count);
            LocalFree(arguments);
            EXPECT_EQ(words.size(), 3u) << input;
            if (words.size() == 3)
            {
                EXPECT_TRUE(words[1].starts_with(L"-file=") && test::Exists(words[1].substr(6))) << input;
                EXPECT_TRUE(words[2].starts_with(L"-launch=")) << input;
            }
        }
        return true;
    });
}
} // namespace
