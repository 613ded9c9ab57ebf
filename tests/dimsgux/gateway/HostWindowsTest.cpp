// What a host meets while one of the engine's modal windows is open, through the DLL's exports.
#include "tests/support/BrowserStandIn.h"
#include "tests/support/ExampleWorkflow.h"
#include "tests/support/HostedEngine.h"
#include "tests/support/HostWindow.h"
#include "tests/support/MessageServer.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <filesystem>
#include <thread>

namespace
{
using test::HostedEngine;

constexpr unsigned kSetupWizard = 0;

class HostWindows : public testing::Test
{
protected:
    HostWindows()
    {
        product.Install();
        product.InstallResources();
        test::InstallExampleWorkflow(product);
        server.Serve(product);
    }

    // The user goes through both pages of the set-up.
    static unsigned RunSetup(VKAIntegration::IVKACore& core)
    {
        return test::Drive([&] { return core.ShowWizard(kSetupWizard, nullptr, nullptr); },
                           [] {
                               const test::Page container = test::WaitForPage(L"/container.htm");
                               for (const wchar_t* page : {L"welcome.htm", L"ready.htm"})
                               {
                                   test::WaitForPage(page).Settle();
                                   container.Click(L"continue");
                               }
                           });
    }

    const test::BrowserStandIn browser;
    const test::Product product;
    test::MessageServer server;
    test::RecordingSink sink;
};

TEST_F(HostWindows, WhatTheUserSawIsReportedOnce)
{
    // These views are counted in a run that never talks to the server, and so go out with the next one's retrieval.
    EXPECT_EQ(RunSetup(HostedEngine(VKAIntegration::GetMessagingInterface()).Core()), 0U);
    server.SetMessages({test::Message("1")});
    {
        const HostedEngine engine(VKAIntegration::GetMessagingInterface());
        engine->RetrieveMessages(0, 0, nullptr);
        ASSERT_TRUE(engine.WaitForIds(L"1"));
    }
    EXPECT_EQ(server.Requests("ready-1;welcome-1;").size(), 1U);

    // The server has listed no workflow pages, and without the user's folder the installed ones serve again.
    std::filesystem::remove_all(product.UserCache(1) + L"Workflow");

    // No retrieval is due in this run, so the report goes by itself, at the latest in Release.
    HostedEngine engine(VKAIntegration::GetMessagingInterface());
    engine->RetrieveMessages(0, 0, nullptr);
    EXPECT_EQ(RunSetup(engine.Core()), 0U);
    engine.Release();
    EXPECT_EQ(server.Requests("type=\"messages\"").size(), 1U);
    EXPECT_EQ(server.Requests("welcome-1;").size(), 2U);
    EXPECT_EQ(server.Requests("ready-1;").size(), 2U);
}

TEST_F(HostWindows, TheHostMayReleaseTheEngineFromItsSink)
{
    HostedEngine engine(VKAIntegration::GetMessagingInterface());
    sink.during = [&](const std::wstring&) { engine.Release(); };
    engine->SetCommandSink(&sink);

    EXPECT_EQ(RunSetup(engine.Core()), 0U);
    EXPECT_EQ(sink.Calls().size(), 1U);
    EXPECT_TRUE(test::KeyExists(HKEY_CURRENT_USER, product.RegistryPath() + L"\\msgtracking"));

    // Nothing but the test itself holds the apartment any more.
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
}

TEST_F(HostWindows, WhatTheHostAsksDuringReleaseFails)
{
    HostedEngine engine(VKAIntegration::GetMessagingInterface());
    static VKAIntegration::IMessagingSystem* const ending = engine.Get();
    static bool asked = false;
    const WNDPROC askOnUserMessage = [](HWND window, UINT message, WPARAM first, LPARAM second) {
        if (message == WM_USER)
        {
            EXPECT_FALSE(ending->IsOnline());
            EXPECT_EQ(ending->CreateDAM(), nullptr);
            ending->DestroyMessageWindow();
            ending->Release(false);
            asked = true;
        }
        return DefWindowProcW(window, message, first, second);
    };
    const HWND window = test::MakeWindow();
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(askOnUserMessage));

    // Release waits a moment for this very call, and meanwhile delivers what another thread has sent.
    sink.during = [&](const std::wstring&) {
        std::jthread([window] { SendNotifyMessageW(window, WM_USER, 0, 0); }).join();
        engine.Release();
        EXPECT_TRUE(asked);
    };
    engine->SetCommandSink(&sink);
    RunSetup(engine.Core());
    EXPECT_TRUE(asked);
}
} // namespace
