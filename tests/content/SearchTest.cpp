#include "tests/content/ContentService.h"

using namespace test;

namespace
{
constexpr char kIds[] = "getAllActionAssets";
constexpr char kBatch[] = "searchByUserAction";
constexpr wchar_t kPaths[] = L"//categoryPaths/categoryPaths";

constexpr char kAsset[] = "<asset><categoryPaths><categoryPaths>All/Photos</categoryPaths>"
                          "<categoryPaths>Fonts/Serif</categoryPaths><categoryPaths>PhotosX64</categoryPaths>"
                          "<categoryPaths>all/Photos</categoryPaths></categoryPaths></asset>";

std::string Nodes(const std::string& total, const std::string& assets)
{
    return "<nodes totalRecords='" + total + "'><multiRef>" + assets + "</multiRef></nodes>";
}

// One result for each id that the request names.
HttpReply AnswerBatch(const HttpRequest& request)
{
    constexpr std::string_view kItem = "<items>";
    const std::string& body = request.body;
    std::string results;
    for (size_t at = body.find(kItem); at != body.npos; at = body.find(kItem, at))
    {
        at += kItem.size();
        results += "<multiRef><asset><id>" + body.substr(at, body.find('<', at) - at) + "</id></asset></multiRef>";
    }
    return Answer(kBatch, "<nodes totalRecords='1'>" + results + "</nodes>");
}

struct Search : ContentTest
{
    void Announce(int count)
    {
        std::string ids;
        for (int id = 1; id <= count; ++id)
            ids += "<items>" + std::to_string(id) + "</items>";
        service.On(kIds, Answer(kIds, "<assetIds>" + ids + "</assetIds>",
                                "status='true' totalRecords='" + std::to_string(count) + "'"));
        service.On(kBatch, AnswerBatch);
    }

    // The ids on a page, or the result as a number in brackets.
    std::string Page(int start, int count, const wchar_t* criteria = L"cats")
    {
        const int outcome = dam->SearchByUserAction(1, criteria, {}, 1, nullptr, start, count, &total, &result);
        if (outcome != kVkaSuccess)
            return "(" + std::to_string(outcome) + ")";
        return Texts(result,
                     L"/soapenv:Envelope/soapenv:Body/searchByUserActionResponse/response/nodes/multiRef/asset/id");
    }

    unsigned total = 99;
    IXMLDOMDocumentPtr result;
};
} // namespace

TEST_F(Search, NeedsAText)
{
    EXPECT_EQ(dam->Search(L"", 1, 0, L"", 1, 10, &total, &result), kVkaFailure);
    EXPECT_EQ(dam->SearchCategoryNode(nullptr, 1, L"", 1, 10, &total, &result), kVkaFailure);
    EXPECT_EQ(server.Requests(kSoapPath).size(), 1u);
}

TEST_F(Search, KeepsOnlyThePathsUnderKnownCategories)
{
    const auto paths = [&](const std::string& content) {
        service.On("search", Answer("search", content));
        EXPECT_EQ(dam->Search(L"cats", 1, 0, L"", 1, 10, &total, &result), kVkaSuccess);
        return Texts(result, kPaths);
    };
    const std::string all = "All/Photos Fonts/Serif PhotosX64 all/Photos";

    EXPECT_EQ(paths(Nodes("42", kAsset)), "");
    EXPECT_EQ(total, 42u);

    Tree();
    EXPECT_EQ(paths(Nodes("42", kAsset)), "All/Photos PhotosX64");
    EXPECT_EQ(paths(Nodes("42", std::string("<asset/>") + kAsset)), all);
    EXPECT_EQ(paths(Nodes("0", kAsset)), all);
    total = 99;
    EXPECT_EQ(paths(""), "");
    EXPECT_EQ(total, 0u);

    service.On("getAssetData", Answer("getAssetData", Nodes("", kAsset)));
    EXPECT_EQ(dam->GetAssetData(L"5", &result), kVkaSuccess);
    EXPECT_EQ(Texts(result, kPaths), "All/Photos PhotosX64");
}

TEST_F(Search, PagesThroughAUsersAssetsBatchByBatch)
{
    Announce(2500);
    const struct
    {
        int start, count;
        const char* ids;
        size_t batchesSoFar;
    } pages[] = {
        {1, 3, "1 2 3", 1}, {998, 3, "998 999 1000", 1}, {1000, 2, "1000 1001", 2}, {1, 3, "1 2 3", 2},
        {-1, 3, "1", 2},    {2499, 5, "2499 2500", 3},   {2501, 5, "", 3},          {2500, INT_MAX, "2500", 3},
    };
    for (const auto& page : pages)
    {
        total = 0;
        EXPECT_EQ(Page(page.start, page.count), page.ids);
        EXPECT_EQ(total, 2500u);
        EXPECT_EQ(service.Calls(kBatch).size(), page.batchesSoFar) << page.start;
    }
    EXPECT_EQ(service.Calls(kIds).size(), 1u);

    // The page is the caller's, whatever becomes of the results that it was cut from.
    dam.reset();
    EXPECT_EQ(Texts(result, L"//id"), "2500");
}

TEST_F(Search, AFailedBatchIsAskedForAgain)
{
    Announce(1002);
    EXPECT_EQ(Page(1, 1), "1");
    service.On(kBatch, Refusal(kBatch, 3009));
    EXPECT_EQ(Page(1001, 5), "(51)");
    service.On(kBatch, AnswerBatch);
    EXPECT_EQ(Page(1001, 5), "1001 1002");
    EXPECT_EQ(service.Calls(kIds).size(), 1u);
}

TEST_F(Search, AnotherQueryAnotherUserAndAFailedStartBeginAnew)
{
    Announce(2);
    EXPECT_EQ(Page(1, 5), "1 2");
    Announce(3);
    EXPECT_EQ(Page(1, 5), "1 2");
    EXPECT_EQ(Page(1, 5, L"Cats"), "1 2 3");

    Announce(1);
    SignIn(L"ann");
    EXPECT_EQ(Page(1, 5, L"Cats"), "1");

    for (const char* failing : {kIds, kBatch})
    {
        service.On(failing, Refusal(failing, 3009));
        EXPECT_EQ(Page(1, 5, Widen(failing).c_str()), "(51)");
        Announce(4);
        EXPECT_EQ(Page(1, 5, Widen(failing).c_str()), "1 2 3 4");
        Announce(1);
    }
}

TEST_F(Search, NoAssetsMakeAnEmptyPageWithoutABatch)
{
    Announce(0);
    EXPECT_EQ(Page(1, 10), "");
    EXPECT_EQ(total, 0u);
    EXPECT_TRUE(Dom::SelectNode(result, L"//response/nodes"));
    EXPECT_TRUE(service.Calls(kBatch).empty());
}
