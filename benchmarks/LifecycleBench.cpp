// Many engines, one after the other, as a host that opens and closes documents makes them: each is got through the
// gateway, initialised, retrieves and is released. What a cycle leaves behind shows as threads, handles or memory that
// grow with the cycles; the first cycles are left out, because they load DLLs and fill caches that stay.
#include "include/VKAIntegration.h"
#include "Measure.h"
#include "platform/Handle.h"
#include "tests/support/HostedEngine.h"
#include "tests/support/MessageServer.h"
#include "tests/support/Sandbox.h"

#include <tlhelp32.h>
#include <wininet.h>
#include <winternl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace
{
// The cycles of a run, and those of the warm-up, after each of which the process is sampled.
struct Plan
{
    int cycles;
    int warmUp;
};
// A schedule that asks the server at every launch, rather than once a day.
constexpr wchar_t kEveryLaunch[] = L"10000000,0100,0000,0100,FFFFFFFF,0000";

struct Usage
{
    double threads;
    double ownThreads;
    double handles;
    double heapBytes;
    double privateBytes;
};

// Calls visit with the id of each of the process's threads.
template <typename Visit>
void ForEachThread(Visit&& visit)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    {
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            visit(entry.th32ThreadID);
    }
    CloseHandle(snapshot);
}

int Threads()
{
    int count = 0;
    ForEachThread([&](DWORD) { ++count; });
    return count;
}

// Whether the thread began in ntdll, as the system's thread pool starts its workers and its timer thread. The pool
// starts and ends those as work comes and goes; every other thread is one that somebody in the process made.
bool IsSystemThread(DWORD id)
{
    using Query = NTSTATUS(WINAPI*)(HANDLE, THREADINFOCLASS, void*, ULONG, ULONG*);
    constexpr auto kStartAddress = static_cast<THREADINFOCLASS>(9);
    static const HMODULE ntdll = GetModuleHandleW(L"ntdll");
    static const auto query = FindExport<Query>(ntdll, "NtQueryInformationThread");

    const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
    if (!thread)
        return false;
    void* start = nullptr;
    const bool told = query(thread, kStartAddress, &start, sizeof start, nullptr) >= 0;
    CloseHandle(thread);
    HMODULE module = nullptr;
    return told &&
           GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<const wchar_t*>(start), &module) &&
           module == ntdll;
}

// The threads that the system's pool did not start: the program's, the library's and those of the DLLs it loads.
int OwnThreads()
{
    int count = 0;
    ForEachThread([&](DWORD id) { count += IsSystemThread(id) ? 0 : 1; });
    return count;
}

// Under Wine the system's pool ends a worker, and its timer thread, after 5 seconds without work; a callback that
// WinINet makes after the engine has let go of a request, and the timer that lets go of the engine's module a second
// later, each start that anew. So the samples that are compared are taken with the pool idle: first the program waits
// for each thread that the pool started to end, and waits again when the pool has started others meanwhile. A worker
// that never returns never ends, so the wait gives up after this long, and the sample counts that worker.
constexpr DWORD kPoolPatienceMs = 30'000;

// Answers the seconds that the pool took to end all its threads, or the patience when some are left.
double SecondsUntilThePoolIsIdle()
{
    const auto start = std::chrono::steady_clock::now();
    const auto waitedMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    for (;;)
    {
        std::vector<UniqueHandle> threads;
        ForEachThread([&](DWORD id) {
            if (IsSystemThread(id))
            {
                if (UniqueHandle thread(OpenThread(SYNCHRONIZE, FALSE, id)); thread)
                    threads.push_back(std::move(thread));
            }
        });
        const auto waited = waitedMs();
        if (threads.empty() || waited >= kPoolPatienceMs)
            return static_cast<double>(waited) / 1000;
        std::vector<HANDLE> handles;
        for (const UniqueHandle& thread : threads)
            handles.push_back(thread.Get());
        // More than the system can wait for at once would be a leak in itself; the first of them stand for all.
        const auto count = static_cast<DWORD>(std::min<size_t>(handles.size(), MAXIMUM_WAIT_OBJECTS));
        WaitForMultipleObjects(count, handles.data(), TRUE, static_cast<DWORD>(kPoolPatienceMs - waited));
    }
}

// Handles are counted by asking after each value that one may have, and memory by walking the heaps and the address
// space, so that no figure hangs on a process counter that the system may not keep.
// The system reuses freed values before it takes new ones, so handles lie close together from 4 up, and the count goes
// on for a wide stretch past the last handle found. Each question is a call into the Wine server: asking after every
// value up to 1 << 20 took 2.3 to 24 seconds a sample, by how busy the machine was.
int Handles()
{
    constexpr std::uintptr_t kStretch = 1 << 16;
    int count = 0;
    for (std::uintptr_t value = 4, last = 0; value <= last + kStretch; value += 4)
    {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
        {
            ++count;
            last = value;
        }
    }
    return count;
}

// What the heaps hold for their callers.
double HeapBytes()
{
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    double bytes = 0;
    for (const HANDLE heap : heaps)
    {
        if (!HeapLock(heap))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry))
        {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        }
        HeapUnlock(heap);
    }
    return bytes;
}

// Wine gives each thread, above its stack, a region of its own of 1 MiB, and frees the stack of a thread that ended
// only when the next one ends. Windows does neither.
const bool g_underWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;

// Not in the system's headers.
struct BasicThreadInformation
{
    NTSTATUS exitStatus;
    void* teb;
    CLIENT_ID id;
    KAFFINITY affinity;
    LONG priority;
    LONG basePriority;
};

const void* AllocationAt(const void* address)
{
    MEMORY_BASIC_INFORMATION region{};
    return VirtualQuery(address, &region, sizeof region) && region.State != MEM_FREE ? region.AllocationBase : nullptr;
}

// The allocations that a thread's stack takes, given an address inside it and its top.
void AddStack(std::set<const void*>& stacks, const void* inside, const void* top)
{
    if (const void* stack = AllocationAt(inside))
        stacks.insert(stack);
    if (g_underWine && AllocationAt(top) == top)
        stacks.insert(top);
}

std::set<const void*> ThreadStacks()
{
    std::set<const void*> stacks;
    ForEachThread([&](DWORD id) {
        const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
        if (!thread)
            return;
        BasicThreadInformation information{};
        NT_TIB tib{};
        // Read as another process would, because a thread that ends meanwhile may take its block with it.
        if (NtQueryInformationThread(thread, ThreadBasicInformation, &information, sizeof information, nullptr) == 0 &&
            ReadProcessMemory(GetCurrentProcess(), information.teb, &tib, sizeof tib, nullptr))
            AddStack(stacks, tib.StackLimit, tib.StackBase);
        CloseHandle(thread);
    });
    return stacks;
}

struct Stack
{
    ULONG_PTR bottom = 0;
    ULONG_PTR top = 0;
};

DWORD WINAPI NoteOwnStack(void* stack)
{
    GetCurrentThreadStackLimits(&static_cast<Stack*>(stack)->bottom, &static_cast<Stack*>(stack)->top);
    return 0;
}

// Answers the stack of a thread that has just ended. Under Wine one ended thread's stack is always about, and which it
// is depends on which thread ended last; this makes it the stack of a thread of our own. It waits for the thread's end,
// not for a time, but not for ever: a thread that does nothing but note its stack and yet has not ended within a minute
// means that something holds the process, and the figures would mean nothing.
Stack EndOwnThread()
{
    Stack stack;
    const HANDLE thread = CreateThread(nullptr, 0, NoteOwnStack, &stack, 0, nullptr);
    if (!thread)
        throw std::runtime_error("no thread started");
    const DWORD waited = WaitForSingleObject(thread, 60'000);
    CloseHandle(thread);
    if (waited != WAIT_OBJECT_0)
        throw std::runtime_error("a thread of the benchmark's own did not end within a minute");
    return stack;
}

// The committed pages of the process's own, but for the threads' stacks. Under Wine a thread's stack is committed whole
// when the thread starts, 2 MiB here and 1 MiB above it. The system's thread pool, which runs WinINet's asynchronous
// requests and the engine's timers, ends a worker, and its timer thread, only after 5 seconds without work, so a sample
// finds more or fewer of them by chance, at 3 MiB each. A stack goes with its thread, and threads have a figure of
// their own, so this leaves out the stacks of the threads that exist and that of the one that ended last, and counts
// all else. A thread that starts or ends during the count adds or takes a stack that the count cannot tell, so then it
// counts again.
double PrivateBytesOutsideStacks()
{
    constexpr int kAttempts = 20;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        const Stack ended = EndOwnThread();
        const auto bottom = reinterpret_cast<const void*>(ended.bottom);
        // Null under a Wine that frees a thread's stack as it ends, as Windows does: then there is none to leave out.
        const void* const endedStack = g_underWine ? AllocationAt(bottom) : nullptr;
        std::set<const void*> stacks = ThreadStacks();
        const std::set<const void*> before = stacks;
        if (endedStack)
            AddStack(stacks, bottom, reinterpret_cast<const void*>(ended.top));

        double bytes = 0;
        MEMORY_BASIC_INFORMATION region{};
        for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
             at = static_cast<const char*>(region.BaseAddress) + region.RegionSize)
        {
            if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE && !stacks.contains(region.AllocationBase))
                bytes += static_cast<double>(region.RegionSize);
        }
        const bool endedLast = !endedStack || AllocationAt(bottom) == endedStack;
        if (ThreadStacks() == before && endedLast)
            return bytes;
    }
    throw std::runtime_error("threads kept starting or ending while memory was counted");
}

Usage Measure()
{
    const double threads = Threads();
    const double ownThreads = OwnThreads();
    return {threads, ownThreads, static_cast<double>(Handles()), HeapBytes(), PrivateBytesOutsideStacks()};
}

void Print(int cycle, const Usage& usage)
{
    std::printf(
        "after %3d cycles: %2.0f threads (%2.0f not the pool's), %3.0f handles, %6.2f MiB in the heaps, %6.2f MiB "
        "private outside stacks\n",
        cycle, usage.threads, usage.ownThreads, usage.handles, usage.heapBytes / (1 << 20),
        usage.privateBytes / (1 << 20));
}

// One cycle, which must see the message that the server has for it.
void EngineCycle(test::MessageServer& server, const test::Product& product, int cycle)
{
    const std::string id = std::to_string(cycle);
    server.SetMessages({test::Message(id).With("modified-timestamp", id).Body("<p>Cycle " + id + "</p>")});
    test::HostedEngine engine(VKAIntegration::GetMessagingInterface(), product);
    engine->RetrieveMessages(0, 0, nullptr);
    if (!engine.WaitForIds(test::Widen(id)))
        throw std::runtime_error("cycle " + id + " retrieved " + test::Narrow(engine.Ids()));
}

// For comparison, a post of the same kind through WinINet alone, which keeps a little of every request for itself.
void BareRequest(const test::MessageServer& server)
{
    const std::wstring url = server.Url();
    std::wstring host(256, L'\0'), path(2048, L'\0');
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = static_cast<DWORD>(host.size());
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    const auto close = [](HINTERNET handle) {
        if (handle)
            InternetCloseHandle(handle);
    };
    const std::unique_ptr<void, decltype(close)> session(
        InternetOpenW(L"VKA", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0), close);
    if (!InternetCrackUrlW(url.c_str(), 0, 0, &parts))
        throw std::runtime_error("the server's address does not parse");
    const std::unique_ptr<void, decltype(close)> connection(
        InternetConnectW(session.get(), host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0),
        close);
    const std::unique_ptr<void, decltype(close)> request(
        HttpOpenRequestW(connection.get(), L"POST", path.c_str(), nullptr, nullptr, nullptr,
                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0),
        close);
    std::string body = "<request><item type=\"messages\" version=\"1\"/></request>";
    if (!HttpSendRequestW(request.get(), nullptr, 0, body.data(), static_cast<DWORD>(body.size())))
        throw std::runtime_error("a bare request failed");
    char buffer[4096];
    DWORD read = 0;
    while (InternetReadFile(request.get(), buffer, sizeof buffer, &read) && read > 0)
    {
    }
}

struct Run
{
    Usage warm;
    Usage last;
};

template <typename Cycle>
Run Measured(const Plan& plan, const char* name, test::MessageServer& server, Cycle&& cycle)
{
    std::printf("%s\n", name);
    Run run{};
    for (int index = 1; index <= plan.cycles; ++index)
    {
        cycle(index);
        // The stand-in server keeps what it was sent, which is not the engine's memory.
        server.Http().ForgetRequests();
        if (index % plan.warmUp == 0)
        {
            const bool compared = index == plan.warmUp || index == plan.cycles;
            if (compared)
                std::printf("the system's pool was idle after %.1f s\n", SecondsUntilThePoolIsIdle());
            run.last = Measure();
            Print(index, run.last);
            if (index == plan.warmUp)
                run.warm = run.last;
        }
    }
    return run;
}
} // namespace

int main(int argc, char** argv)
{
    const bench::Mode mode(argc, argv);
    const Plan plan{mode.Pick(200, 30), mode.Pick(20, 10)};
    const test::Sandbox sandbox;
    const test::Product product;
    product.Install();
    test::MessageServer server;
    server.Serve(product);
    test::SetDword(HKEY_LOCAL_MACHINE, product.RegistryPath(), L"RequestVersion", 1);
    test::HostedEngine(VKAIntegration::GetMessagingInterface(), product)
        ->SetPolicyOption(L"message_retrieval", kEveryLaunch, false);

    bench::Report report(mode);
    try
    {
        const Run engine = Measured(plan, "engines got, initialised, retrieving and released", server,
                                    [&](int cycle) { EngineCycle(server, product, cycle); });
        const Run bare =
            Measured(plan, "the same posts through WinINet alone", server, [&](int) { BareRequest(server); });

        // Both samples find the system's pool idle, so a thread more is one that a cycle left behind: one that the
        // pool did not start, or a worker of the pool's that never returned. Those that the pool did not start are
        // shown on their own as well. Handles are judged over the whole run, as threads are, so that one left behind
        // by one cycle in a hundred and eighty misses.
        const double cycles = plan.cycles - plan.warmUp;
        const auto gained = [](const Run& run, double Usage::*figure) { return run.last.*figure - run.warm.*figure; };
        report.CountAtMost("threads not the system pool's, gained from the warm-up to the last cycle",
                           gained(engine, &Usage::ownThreads), 0);
        report.CountAtMost("all threads, gained from the warm-up to the last cycle", gained(engine, &Usage::threads),
                           0);
        report.CountAtMost("handles gained from the warm-up to the last cycle", gained(engine, &Usage::handles), 1);
        // WinINet keeps a little of every request, so the heaps grow with the cycles even when nothing of the engine's
        // stays: what an engine's cycle leaves is judged against what a bare post leaves in the same run. As a
        // difference, not a ratio, because a WinINet that keeps nothing would leave nothing to divide by.
        const double engineHeap = gained(engine, &Usage::heapBytes) / cycles;
        const double bareHeap = gained(bare, &Usage::heapBytes) / cycles;
        std::printf("heap bytes gained per cycle: %.0f by an engine's cycle, %.0f by a bare post\n", engineHeap,
                    bareHeap);
        report.AtMost("heap bytes gained per cycle beyond a bare post's", engineHeap - bareHeap, 56);
        report.AtMost("private memory outside stacks after the last cycle, to after the warm-up",
                      engine.last.privateBytes / engine.warm.privateBytes, 1.25);
    }
    catch (const std::exception& failure)
    {
        std::printf("failed: %s\n", failure.what());
        return 1;
    }
    return report.ExitCode();
}
