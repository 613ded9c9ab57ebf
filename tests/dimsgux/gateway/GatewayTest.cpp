// The gateway as a binary contract.
#include "platform/Com.h"
#include "platform/Handle.h"
#include "tests/support/HostedEngine.h"
#include "tests/support/MessageServer.h"
#include "tests/support/NodeList.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <msxml2.h>

#include <cstring>

namespace
{
using namespace VKAIntegration;
using test::Message;

// In this compiler's ABI, a pointer to a virtual function starts with its offset in the table, plus one.
template <typename Member>
size_t SlotOf(Member member)
{
    size_t offset = 0;
    std::memcpy(&offset, &member, sizeof offset);
    return offset / sizeof(void*);
}

template <typename... Members>
void ExpectSlots(Members... members)
{
    size_t expected = 0;
    for (const size_t slot : {SlotOf(members)...})
        EXPECT_EQ(slot, expected++);
}

template <typename Function>
Function* Import(const UniqueModule& module, const char* name)
{
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module.Get(), name)));
}

// Hosts that exist have these numbers built in.
TEST(Gateway, TheOrderOfTheFunctionsNeverChanges)
{
    using M = IMessagingSystem;
    ExpectSlots(&M::Init, &M::CreateCore, &M::ShowMessageArchive, &M::ShowMessageCenter, &M::RetrieveMessages,
                &M::InvokeVKA_UI, &M::SetCommandSink, &M::SelectMessageList, &M::GetPushMessages,
                &M::GetMessageContentAttribute, &M::GetMessageAttributeById, &M::GetMessageAttribute,
                &M::ShowOptInOutDialog, &M::HasMessages, &M::GetMessageIdAt, &M::GetMessageContentFolder,
                &M::GetDetailLocalPath, &M::CheckForUpdates, &M::RunPendingInstalls, &M::GetPolicyOption,
                &M::SetPolicyOption, &M::InvokePushMessage, &M::Reserved22, &M::Reserved23, &M::Reserved24,
                &M::CreateDAM, &M::VKAHtmlBrowse, &M::DestroyArchiveWindow, &M::DestroyMessageWindow, &M::Release,
                &M::CreateMessageCommandHandler, &M::Reserved31, &M::IsOnline);

    using C = IVKACore;
    ExpectSlots(&C::AddSecondaryCore, &C::Reserved1, &C::Reserved2, &C::Reserved3, &C::Reserved4, &C::Reserved5,
                &C::ShowLicenseAgreement, &C::Reserved7, &C::InvokeVKA_UI, &C::Reserved9, &C::Reserved10,
                &C::Reserved11, &C::Reserved12, &C::Reserved13, &C::Reserved14, &C::Reserved15, &C::ShowWizard,
                &C::ReplaceTokens, &C::Reserved18, &C::Reserved19, &C::Reserved20, &C::SetLanguage, &C::SetProductTitle,
                &C::TrackFeatureUsage, &C::Reserved24, &C::Reserved25, &C::Reserved26, &C::Reserved27, &C::Reserved28,
                &C::Reserved29);

    using D = IDAM;
    ExpectSlots(&D::GetCategoryTree, &D::Search, &D::SearchByUserAction, &D::DownloadFile, &D::DownloadFiles,
                &D::GetAssetData, &D::GetUserNickname, &D::CheckUserNickname, &D::SetUserNickname, &D::UploadFile,
                &D::UnshareAsset, &D::SetAssetMetadata, &D::MoveAssetToCategory, &D::FlagAsset, &D::SetAssetVisibility,
                &D::SetAssetFavorite, &D::RateAsset, &D::AddSessionKeyToURL);

    using T = ITracker;
    ExpectSlots(&T::Reserved0, &T::Release, &T::Reserved2, &T::Reserved3, &T::Reserved4);

    using S = IVKACommandSink;
    ExpectSlots(&S::OnCommand, &S::ShowMessageBox, &S::OnUploadProgress, &S::OnDownloadProgress, &S::Reserved4,
                &S::OnMessageDisplayed, &S::ShowArchive, &S::ShowOptInOut, &S::ShowPushMessage, &S::CloseWindow);
}

TEST(Gateway, EnginesAreIndependentAndACoreThatFailsLeavesTheEarlierOne)
{
    const test::Product paint;
    const test::Product trace = test::Product::Second();
    paint.Install();
    trace.Install();
    const auto license = [](IVKACore& core, const wchar_t* key = nullptr) {
        wchar_t text[16] = L"<License>";
        int length = std::size(text);
        return std::wstring(core.ReplaceTokens(text, &length, key) == 1 ? text : L"failed");
    };

    IMessagingSystem* uninitialised = GetMessagingInterface();
    EXPECT_EQ(test::CreateCore(*uninitialised, paint), nullptr);
    const test::HostedEngine first(uninitialised, paint);
    EXPECT_EQ(license(test::HostedEngine(GetMessagingInterface(), trace).Core()), L"TRC");

    EXPECT_EQ(test::CreateCore(*first.Get(), trace), &first.Core());
    IVKACore* again = test::CreateCore(*first.Get(), paint);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(license(*again), L"PNT");

    ASSERT_TRUE(again->AddSecondaryCore(L"trace", trace.InstallFolder().c_str(), L"", trace.LanguageFolder().c_str(),
                                        L"", trace.RegistryPath().c_str(), nullptr, nullptr));
    EXPECT_EQ(license(*again, L"trace"), L"TRC");
    EXPECT_EQ(license(*again, L"unknown"), L"failed");
}

TEST(Gateway, AListCarriesOneReferenceAndOutlivesTheEngine)
{
    const test::Product product;
    product.Install();
    test::WriteMessages(product.UserCache(2) + L"Messages",
                        {Message("1"), Message("2").With("pushdisplaytype", "Bubble").With("title", "Tip")});
    test::HostedEngine engine(GetMessagingInterface());
    engine->RetrieveMessages(0, 0, nullptr);

    IXMLDOMNodeList* all = engine->SelectMessageList(nullptr, false, nullptr);
    IXMLDOMNodeList* bubbles = engine->GetPushMessages(PushDisplayType::Bubble, true);
    ASSERT_TRUE(all && bubbles);
    {
        ComPtr<IXMLDOMNode> bubble;
        bubbles->get_item(0, bubble.Put());
        wchar_t title[4];
        size_t length = std::size(title);
        ASSERT_TRUE(engine->GetMessageAttribute(bubble, L"title", title, &length));
        EXPECT_STREQ(title, L"Tip");
    }

    engine.Release();
    EXPECT_EQ(test::IdsOf(all), L"1,2");
    EXPECT_EQ(all->Release(), 0U);
    EXPECT_EQ(bubbles->Release(), 0U);
}

TEST(Gateway, AHostBuiltForMicrosoftsAbiDrivesIt)
{
    const test::Product product;
    product.Install();
    test::MessageServer server;
    server.Serve(product);
    server.SetMessages({Message("7").With("title", "Hello").Body("<p>Hello</p>")});

    const UniqueModule host(LoadLibraryW(L"MsvcHost.dll"));
    ASSERT_TRUE(host);
    const auto pause = [] {
        static const ULONGLONG limit = GetTickCount64() + 45'000;
        Sleep(10);
        return GetTickCount64() < limit;
    };
    const auto drive = Import<int(const wchar_t*, const wchar_t*, const wchar_t*, bool (*)())>(host, "Drive");
    EXPECT_EQ(
        drive(product.InstallFolder().c_str(), product.LanguageFolder().c_str(), product.RegistryPath().c_str(), pause),
        0)
        << "a line of MsvcHost.cpp";
    EXPECT_EQ(server.Requests("Foreign_Brush").size(), 1U);

    // And the other way round: its sink, called by code of the library's compiler.
    IVKACommandSink& sink = *Import<IVKACommandSink*()>(host, "GetSink")();
    int button = 0;
    sink.OnMessageDisplayed(nullptr);
    sink.CloseWindow(L"x");
    EXPECT_TRUE(sink.OnCommand(L"", L"", L"7", nullptr));
    EXPECT_TRUE(sink.ShowMessageBox(nullptr, L"", L"", IDYES, &button));
    EXPECT_EQ(button, IDYES);
    EXPECT_EQ(sink.OnUploadProgress(100, 5), 105);
    EXPECT_EQ(sink.OnDownloadProgress(50), -50);
    EXPECT_EQ(sink.ShowArchive(nullptr), 1);
    EXPECT_EQ(sink.ShowOptInOut(nullptr), L'x');
    EXPECT_TRUE(sink.ShowPushMessage(L"7", PushDisplayType::Popup, 2, 1, true, nullptr));
}
} // namespace
