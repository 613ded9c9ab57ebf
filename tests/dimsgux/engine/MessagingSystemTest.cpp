#include "interfaces/IIterativeXMLMessageSequencer.h"
#include "tests/support/EngineLog.h"
#include "tests/support/fixtures/Engine.h"
#include "tests/support/Printers.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Lines = test::RecordingSink::Lines;
using test::Message;

bool IsInAnApartment()
{
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    return SUCCEEDED(CoGetApartmentType(&type, &qualifier)) && qualifier != APTTYPEQUALIFIER_IMPLICIT_MTA;
}

TEST(MessagingSystem, AnswersItsFailuresUntilItHasACore)
{
    const test::Product product;
    product.Install();
    const Owned<CMessagingSystem> engine = CreateMessagingSystem();
    EXPECT_EQ(engine->CreateCore(test::InitValues(product)), nullptr);
    EXPECT_EQ(engine->GetMessageSequencer(), nullptr);

    for (const bool initialised : {false, true})
    {
        SCOPED_TRACE(initialised);
        ASSERT_TRUE(!initialised || engine->Init(L"Paint"));
        wchar_t text[32] = L"<AppContext>";
        int length = std::size(text);
        size_t size = std::size(text);

        EXPECT_EQ(engine->RetrieveMessages(), 0);
        EXPECT_EQ(engine->SelectMessageList(L"", true, nullptr), nullptr);
        EXPECT_EQ(engine->GetPushMessages(PushDisplayType::Popup, true), nullptr);
        EXPECT_EQ(engine->SelectMessages(L"1"), nullptr);
        EXPECT_EQ(engine->HasMessages(L"", true) + engine->GetMessageCountByContext(L"Paint"), 0U);
        EXPECT_FALSE(engine->GetMessageAttributeById(L"1", L"id", text, &size));
        EXPECT_FALSE(engine->GetMessageContentAttribute(L"1", L"body", L"localpath", text, &size));
        EXPECT_FALSE(engine->GetMessageIdAt(L"", 0, text, &length, true));
        EXPECT_FALSE(engine->GetDetailLocalPath(L"1", text, &length));
        EXPECT_EQ(engine->GetMessageBody(L"", 0, text, &size), 1);
        EXPECT_FALSE(engine->SetPolicyOption(L"a", L"b", false));
        EXPECT_FALSE(engine->ReplaceTokens(text, &length));
        EXPECT_FALSE(engine->IsOnline());
        EXPECT_EQ(engine->InvokeVKA_UI(0, nullptr), kVkaFailure);
        EXPECT_EQ(engine->SignInUser(L"a", L"b", nullptr), kVkaFailure);
        EXPECT_EQ(engine->GetZIRHandle(), nullptr);
        engine->TrackMessageEvent(L"1", L"Center", L"View");
        EXPECT_FALSE(engine->GetActivityTotal(L"1", L"", L"View"));
    }
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, L"msgsys"));
    EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, product.RegistryPath()));
}

TEST(MessagingSystem, LeavesTheThreadsApartmentAsItFoundIt)
{
    const struct
    {
        std::optional<COINIT> hosts;
        int inits;
    } cases[] = {
        {{}, 1}, {{}, 2}, {COINIT_APARTMENTTHREADED, 0}, {COINIT_APARTMENTTHREADED, 1}, {COINIT_MULTITHREADED, 1}};
    for (const auto& c : cases)
    {
        std::jthread([&c] {
            SCOPED_TRACE(testing::Message() << (c.hosts ? int{*c.hosts} : -1) << ", " << c.inits);
            ASSERT_TRUE(!c.hosts || CoInitializeEx(nullptr, *c.hosts) == S_OK);
            Owned<CMessagingSystem> engine = CreateMessagingSystem();
            for (int i = 0; i < c.inits; ++i)
                EXPECT_TRUE(engine->Init(L"Paint"));
            EXPECT_TRUE(IsInAnApartment());

            engine.reset();
            EXPECT_EQ(IsInAnApartment(), c.hosts.has_value());
            CoUninitialize();
            EXPECT_FALSE(IsInAnApartment());
        });
    }
}

TEST(MessagingSystem, ACoreThatFailsLeavesRoomForAnotherTry)
{
    const test::Product product;
    product.Install();
    const Owned<CMessagingSystem> engine = CreateMessagingSystem();
    ASSERT_TRUE(engine->Init(L"Paint"));

    // Without an apartment the policy cannot be loaded.
    std::jthread([&] { EXPECT_EQ(engine->CreateCore(test::InitValues(product)), nullptr); }).join();
    EXPECT_NE(test::EngineLog().find("Error: CreateVKACore failed"), std::string::npos) << test::EngineLog();
    EXPECT_EQ(engine->InvokeVKA_UI(0, nullptr), kVkaFailure);

    ASSERT_NE(engine->CreateCore(test::InitValues(product)), nullptr);
    EXPECT_EQ(engine->InvokeVKA_UI(0, nullptr), kVkaSuccess);
    EXPECT_TRUE(engine->IsOnline());
}

TEST(MessagingSystem, ASecondStartKeepsWhatTheFirstMade)
{
    const test::Engine engine({Message("1")});
    const IMessageData* data = &engine.Data();
    test::Product::Second().Install();

    EXPECT_TRUE(engine->Init(L"Trace"));
    EXPECT_EQ(engine->CreateCore(test::InitValues(test::Product())), &engine.Core());
    EXPECT_EQ(engine->CreateCore(test::InitValues(test::Product::Second())), nullptr);

    EXPECT_EQ(engine->GetMessageData(), data);
    EXPECT_EQ(engine->GetAppContext(), L"Trace");
    EXPECT_EQ(engine.Data().GetCoreBase(), &engine.Main());
    EXPECT_EQ(engine->HasMessages(L"", false), 1U);
}

TEST(MessagingSystem, StartingARunCountsTheLaunchAndDescribesTheProductToTheRules)
{
    const test::Engine engine({
        Message("ours").With("validity", "/productmanifest/licenseinfolist/licenseinfo[@licenseid='PNT']"),
        Message("theirs").With("validity", "/productmanifest/licenseinfolist/licenseinfo[@licenseid='TRC']"),
        Message("first").With("validity", "/productmanifest/licenseinfolist/licenseinfo[@launches='1']"),
        Message("described").With("validity", "/userinfo AND /fileinfomanifest AND /systeminfo[@online='true']"),
    });
    EXPECT_EQ(engine->HasMessages(L"", false), 3U);

    engine->RetrieveMessages();
    EXPECT_EQ(engine->HasMessages(L"", false), 2U);
    EXPECT_EQ(test::GetDword(HKEY_CURRENT_USER, test::Product().RegistryPath() + L"\\msgsys", L"Launches"), 2U);
}

TEST(MessagingSystem, ReplacesItsOwnTokensAndThenTheCores)
{
    const test::Engine engine;
    const std::wstring text = L"<AppContext>/<RuntimeEvent>/<ProductID>";
    const std::wstring result = L"Paint/4/PT20X64";
    std::wstring buffer = text + std::wstring(20, L'\0');

    int length = static_cast<int>(result.size());
    EXPECT_FALSE(engine->ReplaceTokens(buffer.data(), &length));
    EXPECT_EQ(buffer.c_str(), text);
    ASSERT_EQ(length, result.size());

    ++length;
    EXPECT_TRUE(engine->ReplaceTokens(buffer.data(), &length));
    EXPECT_EQ(buffer.c_str(), result);
    EXPECT_EQ(length, result.size());
    EXPECT_FALSE(engine->ReplaceTokens(nullptr, &length));
}

TEST(MessagingSystem, TellsTheHostWhatPagesDoAndCountsTheView)
{
    test::Engine engine({Message("7")});
    engine->OnMessageDisplayed(engine.Node(L"7"));
    engine->CloseWindow(L"done");
    EXPECT_TRUE(engine->GetActivityTotal(L"7", L"Center", L"View"));

    engine->SetCommandSink(nullptr);
    engine->CloseWindow(L"unheard");
    EXPECT_EQ(engine.Sink().Calls(), (Lines{L"OnMessageDisplayed(7)", L"CloseWindow(done)"}));
}

TEST(MessagingSystem, AThreadThatOutlivesReleaseFindsEverythingValidAndTheHostGone)
{
    test::Engine engine({Message("1"), Message("2")});
    const std::weak_ptr<CMessagingSystem> watched = engine->KeepAlive();
    std::atomic<bool> released = false;

    // Release comes while the thread is inside the host's sink, waiting for the thread that releases.
    engine.Sink().during = [&](const std::wstring&) { EXPECT_TRUE(test::WaitUntil([&] { return released.load(); })); };
    WorkerThread bubble;
    bubble.Start([facade = engine->KeepAlive()] {
        IIterativeXMLMessageSequencer* sequencer = facade->GetMessageSequencer();
        IMessageData* data = facade->GetMessageData();
        facade->CloseWindow(L"before");

        facade->CloseWindow(L"after");
        EXPECT_NE(sequencer->GetNext(), nullptr);
        EXPECT_EQ(data->GetCoreBase()->LicenseName(), L"PNT");
        data->Retrieve(true, MessageTypeFilter::All);
        EXPECT_FALSE(data->IsRequestRunning());
    });
    ASSERT_TRUE(engine.Sink().WaitFor(L"CloseWindow(before)"));
    engine.Release();
    released = true;

    ASSERT_TRUE(bubble.Wait(INFINITE));
    EXPECT_EQ(engine.Sink().Calls(), Lines{L"CloseWindow(before)"});
    EXPECT_TRUE(watched.expired());
}
} // namespace
