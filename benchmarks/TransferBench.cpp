// A large download or upload costs little more than a bare WinINet loop, is never held in memory, and stops at once.
#include "benchmarks/Measure.h"
#include "nvxvka/net/HttpRequestPostData.h"
#include "nvxvka/net/HttpTransport.h"
#include "platform/WorkerThread.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Program.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <psapi.h>
#include <wininet.h>

#include <stdexcept>
#include <vector>

namespace
{
constexpr DWORD kPieceSize = 16384;

// The size of the body, and the rounds counted: an odd number, so that the median is one of them.
struct Plan
{
    DWORD size;
    int rounds;
};

Plan PlanFor(const bench::Mode& mode) { return {mode.Pick<DWORD>(256 << 20, 8 << 20), mode.Pick(15, 3)}; }

// What the library and the bare loop write and read, named in full.
std::wstring Downloaded() { return test::Path(L"downloaded.bin"); }
std::wstring Answer() { return test::Path(L"answer.txt"); }

void Require(bool succeeded)
{
    if (!succeeded)
        throw std::runtime_error("a transfer failed");
}

// The server holds whole bodies, so it has a process of its own. It runs until it is ended.
void Serve(DWORD size)
{
    test::HttpServer server;
    server.ForgetBodies();
    server.On("/download", {.body = std::string(size, 'x')});
    server.On("/upload", [size](const test::HttpRequest& request) {
        return test::HttpReply{.status = request.body.size() == size ? 200 : 400};
    });
    std::printf("%u\n", server.Port());
    std::fflush(stdout);
    Sleep(INFINITE);
}

struct BareRequest
{
    using Internet = Unique<HINTERNET, InternetCloseHandle>;

    BareRequest(INTERNET_PORT port, const wchar_t* verb, const wchar_t* path)
        : session(InternetOpenW(L"bare", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)),
          connection(
              InternetConnectW(session.Get(), L"127.0.0.1", port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0)),
          request(HttpOpenRequestW(connection.Get(), verb, path, nullptr, nullptr, nullptr,
                                   INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0))
    {
    }

    Internet session, connection, request;
};

// It ends as the library's does, with the file on the disk.
void BareDownload(INTERNET_PORT port, DWORD size)
{
    const BareRequest bare(port, L"GET", L"/download");
    Require(HttpSendRequestW(bare.request.Get(), nullptr, 0, nullptr, 0));
    const UniqueHandle file(CreateFileW(Downloaded().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    char piece[kPieceSize];
    for (DWORD count = 0; InternetReadFile(bare.request.Get(), piece, sizeof piece, &count) && count != 0;)
        Require(WriteFile(file.Get(), piece, count, &count, nullptr));
    Require(FlushFileBuffers(file.Get()) && GetFileSize(file.Get(), nullptr) == size);
}

void BareUpload(INTERNET_PORT port, DWORD size)
{
    const BareRequest bare(port, L"POST", L"/upload");
    INTERNET_BUFFERSW buffers{};
    buffers.dwStructSize = sizeof buffers;
    buffers.dwBufferTotal = size;
    Require(HttpSendRequestExW(bare.request.Get(), &buffers, nullptr, 0, 0));
    const UniqueHandle file(CreateFileW(Downloaded().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    char piece[kPieceSize];
    for (DWORD count = 0; ReadFile(file.Get(), piece, sizeof piece, &count, nullptr) && count != 0;)
        Require(InternetWriteFile(bare.request.Get(), piece, count, &count));
    Require(HttpEndRequestW(bare.request.Get(), nullptr, 0, 0));
}

eVKA_FUNCTIONS_RETURN Download(const std::wstring& server, const ProgressHandler& progress)
{
    return HttpGetToFile((server + L"/download").c_str(), Downloaded().c_str(), nullptr, progress, true);
}

eVKA_FUNCTIONS_RETURN Upload(const std::wstring& server, const ProgressHandler& progress)
{
    const auto body = HttpRequestPostData::CreateFromFile(Downloaded().c_str());
    return HttpPostWithProgress((server + L"/upload").c_str(), nullptr, body.get(), Answer().c_str(), progress);
}

using Transfer = decltype(Download);

// Under Wine, on a machine that other work shares, one 256 MiB transfer may take half as long again as the next, the
// same code either way, so a best round is a chance; and the bare loop's best was often its first, the one round in
// which it found no old file to free. So the old file goes before each transfer, outside the time, a round that is not
// counted comes first, each round then times the two back to back, first one and then the other in front, and the
// figure is the median of the rounds' ratios, which a slow spell in a few rounds does not move.
double TimesBare(int rounds, Transfer transfer, const std::wstring& server, const std::function<void()>& bare,
                 const std::function<void()>& prepare)
{
    const auto own = [&] { Require(transfer(server, [](int) { return kVkaSuccess; }) == kVkaSuccess); };
    const auto timed = [&](const std::function<void()>& work) {
        prepare();
        return bench::Seconds(work);
    };
    std::vector<double> ratios;
    std::printf("library / bare, round by round:");
    for (int round = 0; round <= rounds; ++round)
    {
        double bareSeconds = 0;
        double ownSeconds = 0;
        if (round % 2 == 0)
        {
            bareSeconds = timed(bare);
            ownSeconds = timed(own);
        }
        else
        {
            ownSeconds = timed(own);
            bareSeconds = timed(bare);
        }
        std::printf(" %.2f/%.2f", ownSeconds, bareSeconds);
        if (round > 0)
            ratios.push_back(ownSeconds / bareSeconds);
    }
    std::printf(" s (the first not counted)\n");
    std::nth_element(ratios.begin(), ratios.begin() + rounds / 2, ratios.end());
    return ratios[rounds / 2];
}

double MillisecondsToStop(Transfer transfer, const std::wstring& server)
{
    const UniqueHandle underWay(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    WorkerThread worker;
    Require(worker.Start([&] {
        transfer(server, [&](int percent) {
            if (percent >= 10)
                SetEvent(underWay.Get());
            return kVkaSuccess;
        });
    }));
    Require(WaitForSingleObject(underWay.Get(), 60'000) == WAIT_OBJECT_0);
    return 1000 * bench::Seconds([&] { worker.Stop(INFINITE); });
}

double PeakMebibytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    Require(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) && counters.PeakWorkingSetSize != 0);
    return static_cast<double>(counters.PeakWorkingSetSize) / (1 << 20);
}
} // namespace

int main(int argc, char** argv)
try
{
    const test::Sandbox sandbox;
    // The server's process is started with "serve" and the size of its body.
    if (argc > 2 && std::string_view(argv[1]) == "serve")
        Serve(static_cast<DWORD>(std::stoul(argv[2])));

    const bench::Mode mode(argc, argv);
    const Plan plan = PlanFor(mode);
    const test::Program serving(test::BuiltFile(L"TransferBench.exe"), L"serve " + std::to_wstring(plan.size));
    Require(test::WaitUntil([&] { return serving.Output().ends_with('\n'); }));
    const auto port = static_cast<INTERNET_PORT>(std::stoi(serving.Output()));
    const std::wstring server = L"http://127.0.0.1:" + std::to_wstring(port);

    bench::Report report(mode);
    const double peakBefore = PeakMebibytes();
    const auto bareDownload = [=] { BareDownload(port, plan.size); };
    const auto bareUpload = [=] { BareUpload(port, plan.size); };
    const auto noOldFile = [] { DeleteFileW(Downloaded().c_str()); };
    const auto nothing = [] {};
    std::printf("a body of %lu MiB, %d rounds counted\n", plan.size >> 20, plan.rounds);
    report.AtMost("a download / a bare loop, median of paired rounds",
                  TimesBare(plan.rounds, Download, server, bareDownload, noOldFile), 1.25);
    report.AtMost("an upload / a bare loop, median of paired rounds",
                  TimesBare(plan.rounds, Upload, server, bareUpload, nothing), 1.25);
    report.AtMost("growth of the peak working set, MiB", PeakMebibytes() - peakBefore, 16);
    report.AtMost("stopping a download, ms", MillisecondsToStop(Download, server), 100);
    report.AtMost("stopping an upload, ms", MillisecondsToStop(Upload, server), 100);
    return report.ExitCode();
}
catch (const std::exception& error)
{
    std::puts(error.what());
    return 1;
}
