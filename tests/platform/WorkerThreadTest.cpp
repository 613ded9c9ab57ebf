#include "platform/WorkerThread.h"

#include "tests/support/HttpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <atomic>

namespace
{
bool IsInSingleThreadedApartment()
{
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    return SUCCEEDED(CoGetApartmentType(&type, &qualifier)) && (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
}

UniqueHandle NewEvent() { return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

TEST(WorkerThread, TheWorkAndWhatItCapturedLiveInAnApartmentOfTheirOwn)
{
    bool destroyedThere = false;
    std::shared_ptr<void> captured(nullptr, [&, caller = GetCurrentThreadId()](void*) {
        destroyedThere = GetCurrentThreadId() != caller && IsInSingleThreadedApartment();
    });
    int priority = 0;
    WorkerThread worker;
    ASSERT_TRUE(worker.Start(
        [&, captured = std::move(captured)] {
            priority = GetThreadPriority(GetCurrentThread());
            throw L"nothing that may end the process";
        },
        WorkerThread::Priority::BelowNormal));

    EXPECT_TRUE(worker.Wait(INFINITE));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(priority, THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_TRUE(destroyedThere);
}

TEST(WorkerThread, AStopEndsEveryWaitOfThatThreadAlone)
{
    const UniqueHandle never = NewEvent();
    WorkerThread bystander;
    WorkerThread worker;
    ASSERT_TRUE(bystander.Start([] { ThisWorker::Pause(INFINITE); }));
    ASSERT_TRUE(worker.Start([&] {
        EXPECT_FALSE(worker.Wait(INFINITE)) << "a wait for itself";
        EXPECT_FALSE(ThisWorker::Pause(INFINITE));
        EXPECT_TRUE(ThisWorker::StopRequested());
        EXPECT_EQ(ThisWorker::WaitFor(never.Get(), INFINITE), ThisWorker::WaitResult::Stopped);
        EXPECT_FALSE(bystander.Wait(INFINITE));
    }));

    EXPECT_FALSE(worker.Wait(0));
    EXPECT_TRUE(worker.Stop(INFINITE));
    EXPECT_TRUE(bystander.IsRunning());
    EXPECT_FALSE(ThisWorker::StopRequested());
    EXPECT_EQ(ThisWorker::WaitFor(never.Get(), 0), ThisWorker::WaitResult::TimedOut);
    EXPECT_TRUE(bystander.Stop(INFINITE));
}

TEST(WorkerThread, LettingGoOfAThreadNeverWaitsAndStopsItUnlessItIsDetached)
{
    using Owner = std::optional<WorkerThread>;
    const struct
    {
        const char* how;
        void (*letGo)(Owner&);
        bool stopped;
    } cases[] = {
        {"destroyed", [](Owner&) {}, true},
        {"restarted", [](Owner& owner) { owner->Start([] {}), owner->Detach(); }, true},
        {"detached", [](Owner& owner) { owner->Detach(); }, false},
    };
    for (const auto& c : cases)
    {
        const UniqueHandle goOn = NewEvent();
        std::atomic<int> stopped = -1;
        Owner owner(std::in_place);
        ASSERT_TRUE(owner->Start([&] {
            WaitForSingleObject(goOn.Get(), INFINITE);
            stopped = ThisWorker::StopRequested();
        }));
        c.letGo(owner);
        owner.reset();

        SetEvent(goOn.Get());
        ASSERT_TRUE(test::WaitUntil([&] { return stopped != -1; }));
        EXPECT_EQ(stopped, c.stopped) << c.how;
    }
}

TEST(WorkerThread, AModuleStaysLoadedForItsWorkerAndForARequestThatWasGivenUp)
{
    constexpr wchar_t kModule[] = L"WorkerModule.dll";
    for (const bool giveUp : {false, true})
    {
        test::HttpServer server;
        server.On("/", {.fault = test::HttpFault::Stall});
        UniqueModule module(LoadLibraryW(test::BuiltFile(kModule).c_str()));
        ASSERT_TRUE(module);
        ASSERT_TRUE(FindExport<bool (*)(const wchar_t*)>(module.Get(), "StartRequest")(server.Url().c_str()));
        ASSERT_TRUE(server.WaitForStall());
        EXPECT_TRUE(!giveUp || FindExport<bool (*)()>(module.Get(), "StopWorker")());

        module.Reset();
        EXPECT_NE(GetModuleHandleW(kModule), nullptr) << giveUp;
        server.Resume();
        EXPECT_TRUE(test::WaitUntil([&] { return !GetModuleHandleW(kModule); })) << giveUp;
    }
}
} // namespace
