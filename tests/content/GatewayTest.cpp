// The content library as a host has it.
#include "tests/content/ContentService.h"
#include "tests/support/fixtures/Engine.h"
#include "VKAIntegration.h"

using namespace test;

namespace
{
// Drives the library through the public interface, from Init to Release, instead of through the
// classes behind it. The service and the sink are members, so they outlive the engine, which the
// destructor's body releases.
struct Gateway : testing::Test
{
    Gateway()
    {
        Product().Install();
        service.Serve();
        engine->Init(L"Paint");
        engine->SetCommandSink(&sink);
        // There is no library before a core exists; the same call succeeds further down, after
        // CreateCore.
        EXPECT_EQ(engine->CreateDAM(), nullptr);

        const InitValues values{Product()};
        engine->CreateCore(values.installFolder, values.dataFileName, values.languageFolder, values.resourceModule,
                           values.registryPath, nullptr, nullptr);
        dam = engine->CreateDAM();
        std::filesystem::create_directory(folder);
        WriteBytes(file, std::string(32 << 20, 'x')); // more than the sockets hold
    }
    ~Gateway() override { Release(); }

    // The pointer is cleared before the engine is released. A second call therefore does nothing,
    // whether it comes from the destructor after a test has released the engine itself or from a
    // sink during the release.
    void Release()
    {
        if (engine)
            std::exchange(engine, nullptr)->Release(false);
    }

    ContentService service;
    HttpServer& server = service.server;
    RecordingSink sink;
    VKAIntegration::IMessagingSystem* engine = VKAIntegration::GetMessagingInterface();
    // Belongs to the engine's lifetime here: the fixture does not release it, and no test starts a
    // call on it after Release.
    VKAIntegration::IDAM* dam = nullptr;
    std::wstring folder = Path(L"Downloads");
    std::wstring file = Path(L"large.bin");
};
} // namespace

TEST(Facade, HasOneContentLibraryUntilThatIsReleased)
{
    const ContentService service;
    const Engine engine;
    service.Serve();
    Owned<IDAM> dam(engine->CreateDAM());
    // While the library lives, another call returns the same object, and the single reset below is
    // enough to end it.
    EXPECT_EQ(engine->CreateDAM(), dam.get());
    EXPECT_EQ(dam->Authenticate(), kVkaSuccess);

    // The old library must be gone before the next is asked for. In one step, CreateDAM would run
    // first and return the old pointer, which reset would then release.
    dam.reset();
    dam.reset(engine->CreateDAM());
    EXPECT_EQ(dam->Authenticate(), kVkaSuccess);
    // The second library does not inherit the session of the first, so it authenticates again.
    EXPECT_EQ(service.Calls("damProductAuthenticate").size(), 2u);
}

TEST_F(Gateway, PassesTheHostsArgumentsOn)
{
    EXPECT_EQ(engine->CreateDAM(), dam);
    // The arguments within a call differ from one another, so that two swapped on their way would
    // show up in the request. Search, for example, must send 1 as sortOrder, 2 as vkaExclude, 3 as
    // start and 4 as count.
    const DamField fields[] = {{L"type", L"photo"}};
    const DamFieldList list{fields, std::size(fields)};
    const wchar_t* const names[] = {L"title", nullptr};
    const wchar_t* const values[] = {L"Sea"};
    IXMLDOMDocument* result = nullptr;
    dam->Search(L"cats", 1, 2, L"f", 3, 4, nullptr, nullptr);
    dam->SearchByUserAction(5, L"dogs", &list, 1, nullptr, 1, 10, nullptr, &result);
    // Takes a reference of its own, which keeps the first document alive when the next call
    // replaces the pointer in result.
    const IXMLDOMDocumentPtr page = result;
    dam->GetAssetData(L"6", &result);
    dam->CheckUserNickname(L"Max");
    dam->SetUserNickname(L"Moe");
    dam->UnshareAsset(7);
    dam->SetAssetMetadata(8, names, values);
    dam->MoveAssetToCategory(1, 2, 3);
    dam->FlagAsset(1, 2, L"why");
    dam->SetAssetVisibility(9, true);
    dam->SetAssetFavorite(10, false);
    dam->RateAsset(1, 2);

    const std::pair<const char*, const char*> sent[] = {
        {"search", "cats</searchCriteria><sortOrder>1</sortOrder><vkaExclude>2</vkaExclude><entitlementFilter>f<"},
        {"search", "<start>3</start><count>4</count>"},
        {"getAllActionAssets", "<items>type</items></fieldNames><fieldValues><items>photo</items>"},
        {"getAssetData", "<assetId>6<"},
        {"checkUserNickname", "Max"},
        {"setUserNickname", "Moe"},
        {"unshareAsset", "<assetId>7<"},
        {"updateAssetMetadata", "title</items></attributeNames><attributeValues><items>Sea"},
        {"moveAssetToCategory", "1</assetId><srcCategoryId>2</srcCategoryId><destCategoryId>3"},
        {"flagAsset", "1</assetId><reason>2</reason><notes>why"},
        {"setAssetVisibility", "9</assetId><visible>true"},
        {"setAssetFavorite", "10</assetId><favorite>false"},
        {"rateAsset", "1</assetId><rate>2"},
    };
    for (const auto& [operation, part] : sent)
        EXPECT_TRUE(Holds(service.Calls(operation).at(0).body, part)) << operation;

    // The second document took the place of the first, whose reference was given up.
    EXPECT_TRUE(Dom::SelectNode(IXMLDOMDocumentPtr::Adopt(result), L"//getAssetDataResponse"));
    // Release returns the count that is left after undoing AddRef. One means that page holds the
    // last reference.
    page->AddRef();
    EXPECT_EQ(page->Release(), 1u);
}

TEST_F(Gateway, ReleaseStopsStalledTransfersAndTheRefresh)
{
    size_t size = 0;
    // Fills the cache, so that the later call can answer at once and leave the refresh to a
    // worker.
    ASSERT_EQ(dam->GetCategoryTree(false, nullptr, &size), kVkaBufferTooSmall);
    // Without the record of the last refresh, the next call starts one.
    RegDeleteTreeW(HKEY_CURRENT_USER, Product().RegistryPath().c_str());
    server.On(kCategoriesPath, {.body = "<nodes/>", .fault = HttpFault::Stall});
    server.On("/a.png", {.body = std::string(100'000, 'x'), .fault = HttpFault::StallInBody});
    server.StallUploads(kUploadPath);

    ASSERT_EQ(dam->GetCategoryTree(false, nullptr, &size), kVkaBufferTooSmall);
    ASSERT_EQ(dam->DownloadFile(server.Url("/a.png").c_str(), nullptr, folder.c_str(), true), kVkaSuccess);
    // The first call of the sink shows that the download is under way before the engine is
    // released.
    ASSERT_TRUE(WaitUntil([&] { return !sink.Calls().empty(); }));
    ASSERT_EQ(dam->UploadFile(file.c_str(), 11, true), kVkaSuccess);
    // The second category request is the refresh. With it and the upload's request, the three
    // transfers have reached the server and are stuck there.
    ASSERT_TRUE(server.WaitForRequests(1, kUploadPath) && server.WaitForRequests(2, kCategoriesPath));

    // The workers have ended, and cleared up, while the server still stalls.
    Release();
    EXPECT_TRUE(NoResponseFiles());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // Windows refuses to delete a file that is open without delete sharing, so success also shows
    // that the upload has let go of it.
    EXPECT_TRUE(DeleteFileW(file.c_str()));
    // Transfers stopped by the release must not be reported to the host as failed.
    for (const std::wstring& call : sink.Calls())
        EXPECT_FALSE(Holds(Narrow(call), "-1"));
}

TEST_F(Gateway, ReleaseLetsASinkFinishThatWaitsForTheUiThread)
{
    // The window belongs to the test's thread, so a message sent from a worker waits until this
    // thread handles sent messages.
    const HWND bar = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    std::atomic<int> inside = 0;
    sink.during = [&](const std::wstring&) {
        ++inside;
        SendMessageW(bar, WM_NULL, 0, 0);

        // A slow sink is still at work when its worker is waited for, and is answered before that wait gives up.
        WaitForSingleObject(ThisWorker::StopEvent(), INFINITE);
        EXPECT_TRUE(SendMessageTimeoutW(bar, WM_NULL, 0, 0, SMTO_NORMAL, 2500, nullptr));
        --inside;
    };
    ASSERT_EQ(dam->UploadFile(file.c_str(), 11, true), kVkaSuccess);
    // Waits for the worker's message without handling it, so the sink is still held in its first
    // SendMessageW when Release begins. The flag makes a message that has already arrived count as
    // well.
    ASSERT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 45'000, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0);
    ASSERT_EQ(inside, 1);

    // Has to handle sent messages while it waits for the worker. A plain wait would leave each
    // thread waiting for the other.
    Release();
    // Zero shows that the sink had returned before Release did.
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(sink.Calls().size(), 1u);
    DestroyWindow(bar);
}

TEST_F(Gateway, TheSinkMayReleaseTheEngineDuringAnUpload)
{
    // The release happens inside the library's own call, so the library must last until UploadFile
    // has returned its result.
    sink.during = [&](const std::wstring&) { Release(); };
    EXPECT_EQ(dam->UploadFile(file.c_str(), 11, false), kVkaCancelled);
    EXPECT_EQ(sink.Calls().size(), 1u);
    // The import is a separate request after the file's transfer, and a cancelled upload must not
    // reach it.
    EXPECT_TRUE(server.Requests(kImportPath).empty());
}

TEST_F(Gateway, TheSinkMayReleaseTheEngineDuringADownload)
{
    server.On("/a.png", {.body = std::string(1 << 20, 'x')});
    sink.during = [&](const std::wstring&) { Release(); };
    // A download cut off in this way reports a failure, where the upload above reports a
    // cancellation. The part already received is removed from the folder.
    EXPECT_EQ(dam->DownloadFile(server.Url("/a.png").c_str(), nullptr, folder.c_str(), false), kVkaFailure);
    EXPECT_EQ(sink.Calls().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}
