/*
 * Checks how the client fetches, merges, caches and refreshes the category document, and how its
 * helpers turn ids, paths and groups into one another. The first fixture runs a client against the
 * loopback server: a test sets the server's reply, asks for the tree or the document, and compares
 * the text, the bytes of the cache file and the number of downloads. The cache ties the calls of a
 * test together, since one call fills it and a later call answers from it. The last tests work on
 * parsed XML or bare strings and need no server.
 */
#include "content/DamCategories.h"
#include "tests/content/ContentService.h"

using namespace test;

namespace
{
constexpr char kNewer[] = "<nodes><node name='Newer'/></nodes>";

struct Categories : ContentTest
{
    static std::wstring CacheFile() { return Path(L"ProgramData\\Nuvix\\bin\\PNT\\PNT\\en\\CategoryXML.xml"); }

    // Counts by path alone, so a request with a query such as ?key=label_en is included.
    size_t Downloads() const { return server.Requests(kCategoriesPath).size(); }

    std::string Document()
    {
        // Must hold kCategories and its terminator, or the expectation below fails.
        wchar_t buffer[1024] = L"";
        size_t size = std::size(buffer);
        EXPECT_EQ(dam->GetCategoryXML(buffer, &size), kVkaSuccess);
        return Narrow(buffer);
    }
};
} // namespace

// The children of One and Two move up under a single Root, and One and Two themselves vanish.
// Photos and PHOTOS match without regard to case and become one node: the first spelling and icon
// i1 stay, preview p2 is not taken over, and hasAssets turns true because one of the two says so.
// Their children merge too, so Sea occurs once. The label in the session's language is kept, while
// label_de and categoryId are dropped.
TEST_F(Categories, TheLocalizedTreeMergesTheTopLevelCategories)
{
    server.On(kCategoriesPath, {.body = R"(<nodes>
      <node name="One" hasAssets="false">
        <node name="Photos" hasAssets="false" icon_image_url="i1" label_en="Pictures" label_de="Bilder" categoryId="3">
          <node name="Sea" preview_image_url="p1"/>
        </node>
      </node>
      <!-- not a category -->
      <node name="Two" hasAssets="TRUE">
        <node name="Fonts" hasAssets="True"/>
        <node name="PHOTOS" hasAssets="TRUE" icon_image_url="i2" preview_image_url="p2">
          <node name="Sky"/><node name="sea" hasAssets="false"/>
        </node>
      </node>
    </nodes>)"});

    std::string tree = Tree(true);
    // Line breaks and indentation go, so that the comparison covers the markup alone.
    std::erase_if(tree, [](char layout) { return layout < ' '; });
    EXPECT_EQ(tree, R"(<nodes><node name="Root" hasAssets="true">)"
                    R"(<node name="Photos" hasAssets="true" icon_image_url="i1" label_en="Pictures">)"
                    R"(<node name="Sea" hasAssets="" preview_image_url="p1"/><node name="Sky" hasAssets=""/></node>)"
                    R"(<node name="Fonts" hasAssets="True"/></node></nodes>)");
    EXPECT_EQ(server.Requests(kCategoriesPath).at(0).target, "/categories?key=label_en");
}

TEST_F(Categories, TheTreeIsFetchedOnceAndThenRefreshedDaily)
{
    size_t size = 0;
    // Without a buffer the call reports the length of the text, not counting the terminator. A
    // size equal to that length is therefore still too small, and one more succeeds.
    EXPECT_EQ(dam->GetCategoryTree(false, nullptr, &size), kVkaBufferTooSmall);
    const size_t length = size;
    std::wstring buffer(length + 1, L'\0');
    EXPECT_EQ(dam->GetCategoryTree(false, buffer.data(), &size), kVkaBufferTooSmall);
    EXPECT_EQ(size, length);
    EXPECT_EQ(dam->GetCategoryTree(false, buffer.data(), &++size), kVkaSuccess);
    EXPECT_EQ(wcslen(buffer.c_str()), length);
    EXPECT_EQ(ReadBytes(CacheFile()), kCategories);
    EXPECT_EQ(Downloads(), 1u);

    // With the record of the last refresh gone, the next is due.
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, Product().RegistryPath().c_str()), ERROR_SUCCESS);
    server.On(kCategoriesPath, {.body = kNewer});
    // The first call answers from the old cache and starts the refresh; the second waits for it
    // and shows the new tree.
    EXPECT_TRUE(Holds(Tree(), "PhotosX64"));
    EXPECT_TRUE(Holds(Tree(), "Newer"));
    EXPECT_EQ(Downloads(), 2u);
}

TEST_F(Categories, TheDocumentComesFromTheCacheWhileItIsRefreshed)
{
    EXPECT_TRUE(Holds(Document(), "PhotosX64"));
    // The reply stops halfway, so the refresh is still running when the next call returns the
    // cached text.
    server.On(kCategoriesPath, {.body = kNewer, .fault = HttpFault::StallInBody});
    EXPECT_TRUE(Holds(Document(), "PhotosX64"));
    ASSERT_TRUE(server.WaitForStall());
    EXPECT_EQ(ReadBytes(CacheFile()), kCategories);

    server.Resume();
    // Nothing in the test waits for the refresh to end, so this call has to do so before it reads
    // the cache.
    EXPECT_TRUE(Holds(Document(), "Newer"));
}

TEST_F(Categories, AFailedRefreshLeavesTheCache)
{
    Document();
    // The first two bodies would pass as a tree, so status and length must be judged apart from
    // the content. The third is not well-formed, and the fourth parses but has the wrong root.
    const HttpReply failures[] = {
        {.status = 500, .body = kNewer},
        {.body = kNewer, .fault = HttpFault::ShortBody},
        {.body = "<nodes><node"},
        {.body = "<html>Welcome to the hotel</html>"},
    };
    Tree();
    for (const HttpReply& failure : failures)
    {
        server.On(kCategoriesPath, failure);
        // Shows that a refresh was tried; otherwise an unchanged cache would prove nothing.
        const size_t before = Downloads();
        Document();
        Tree(); // waits for the refresh
        EXPECT_GT(Downloads(), before);
        EXPECT_EQ(ReadBytes(CacheFile()), kCategories) << failure.body;
    }
}

TEST_F(Categories, ADamagedCacheIsFetchedAgain)
{
    Tree();
    WriteBytes(CacheFile(), "<nodes><no");
    // An unreadable cache cannot be shown while a refresh runs, so the very first call must bring
    // the new tree.
    EXPECT_TRUE(Holds(Tree(), "PhotosX64"));
    EXPECT_EQ(ReadBytes(CacheFile()), kCategories);
}

TEST_F(Categories, WithoutACacheABadAnswerIsTheResult)
{
    // An HTTP error or unparsable text gives -1, well-formed XML without categories gives 47. Each
    // reply decides its own result, so a bad answer leaves no cache for the next case.
    const std::pair<HttpReply, const char*> cases[] = {{{.status = 404}, "-1"},
                                                       {{.body = "not XML"}, "-1"},
                                                       {{.body = "<html/>"}, "47"},
                                                       {{.body = "<nodes/>"}, "47"}};
    for (const auto& [reply, result] : cases)
    {
        server.On(kCategoriesPath, reply);
        EXPECT_EQ(Tree(true), result) << reply.body;
    }
}

TEST_F(Categories, IdsThatAreNoPlainNamesWriteNothing)
{
    // The four ids become parts of the cache path, and each row spoils one of them with an empty
    // folder name, a step upwards, a separator or a drive. An empty profile is allowed and yields
    // the plain CategoryXML.xml.
    const struct
    {
        const wchar_t *license, *second, *language, *profile;
    } cases[] = {
        {L"", L"B", L"en", L""},       {L"..", L"B", L"en", L""},     {L"A", L"", L"en", L""},
        {L"A", L"..\\..", L"en", L""}, {L"A", L"B", L"e/../..", L""}, {L"A", L"B", L"en", L"..\\"},
        {L"A", L"B", L"en", L"C:"},    {L"A", L"B", L"en", L"sub/"},
    };
    for (const auto& c : cases)
    {
        CVKADAMWebServices services;
        services.SetSecondText(c.second);
        CDamAuthenticationInfo session;
        session.SetLicenseId(c.license);
        session.SetLanguageCode(c.language);
        session.SetProfileId(c.profile);
        size_t size = 0;
        // Size 0 without a buffer would otherwise ask for the length. The ids are refused earlier
        // than that, before a download and before a folder is made.
        EXPECT_EQ(services.GetCategoryXML(server.Url(kCategoriesPath), nullptr, &size, session), kVkaFailure);
    }
    EXPECT_EQ(Downloads(), 0u);
    EXPECT_FALSE(Exists(Path(L"ProgramData\\Nuvix\\bin")));
}

TEST_F(Categories, EachProfileHasItsOwnCache)
{
    SignIn(L"ann");
    Tree();
    EXPECT_TRUE(Exists(Path(L"ProgramData\\Nuvix\\bin\\PNT\\PNT\\en\\annCategoryXML.xml")));
}

TEST(CategoryDocument, TellsWhichGroupsSeeWhichTopLevelCategories)
{
    CDamAuthenticationInfo session;
    session.AddRootCategoryName(L"Stale");
    const auto document =
        Dom::Parse(L"<nodes><node name='X' groups='a,,b,'/><node name='Y' groups='b'/><node name='Z'/></nodes>");
    RecordRootCategories(Dom::Root(document), session);
    // Names recorded earlier are dropped, and Z is listed although it names no group. In the
    // groups, 'a,,b,' splits into a, an empty entry, b and another empty entry, so the empty group
    // receives X twice. Group b collects X from the first node and Y from the second, joined by a
    // comma.
    EXPECT_EQ(session.GetRootCategoryNames(), (std::vector<CString>{L"X", L"Y", L"Z"}));
    EXPECT_EQ(session.GetRootPaths(), (std::map<CString, CString>{{L"", L"X,X"}, {L"a", L"X"}, {L"b", L"X,Y"}}));
}

TEST(CategoryDocument, IdsAndPathsLeadToEachOther)
{
    const auto document = Dom::Parse(Widen(kCategories));
    const IXMLDOMNodePtr nodes = Dom::Root(document);
    for (const auto& [id, path] : {std::pair{L"1", L"PhotosX64"}, {L"211", L"All/Photos/Nature"}})
    {
        EXPECT_EQ(CategoryIdToPath(nodes, id), path);
        EXPECT_EQ(CategoryPathToId(nodes, path), id);
    }
    EXPECT_EQ(CategoryIdToPath(nodes, L"9"), L"");

    // One "/" may end a path; nothing follows it. Names match in case.
    const std::pair<const wchar_t*, const wchar_t*> paths[] = {
        {L"All/Photos/", L"21"},     {L"All/", L"2"}, {L"All/Photos//", L""}, {L"All//Photos", L""}, {L"/All", L""},
        {L"All/photos/Nature", L""}, {L"", L""},
    };
    for (const auto& [path, id] : paths)
        EXPECT_EQ(CategoryPathToId(nodes, path), CString(id)) << path;
}

TEST(CategoryDocument, AMirrorLiesUnderAllWithoutTheVersion)
{
    // An x of either case at the end of the first part goes, together with digits that follow it
    // directly: PhotosX64 becomes Photos and Box becomes Bo. XRay2 stays, as letters stand between
    // its X and the digit, and so does X1 in second place. A path already under All has no mirror.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"PhotosX64/Nature", L"All/Photos/Nature"},
        {L"Fontsx/Serif", L"All/Fonts/Serif"},
        {L"Box/Fonts", L"All/Bo/Fonts"},
        {L"Photos", L"All/Photos"},
        {L"XRay2/Scans", L"All/XRay2/Scans"},
        {L"2020/X1", L"All/2020/X1"},
        {L"All/Photos", L""},
    };
    for (const auto& [path, mirror] : cases)
        EXPECT_EQ(GetMirrorCategoryPath(path), mirror);
}
