// What a page of a search by user action costs does not grow with the results gathered.
#include "benchmarks/Measure.h"
#include "content/DamSearchResult.h"
#include "platform/Text.h"

namespace
{
constexpr int kPageSize = 50;

DamSearchResult Gathered(int results)
{
    DamSearchResult search;
    search.Set({}, results, std::vector<CString>(results));
    for (int id = 1; id <= results;)
    {
        CString answer = L"<nodes>";
        for (size_t left = search.NextAssetIdBatch().size(); left != 0; --left, ++id)
        {
            answer += FormatText(L"<multiRef><asset><id>%d</id><title>Asset %d</title><categoryPaths>"
                                 L"<categoryPaths>All/Photos</categoryPaths></categoryPaths></asset></multiRef>",
                                 id, id);
        }
        search.MergeResponse(Dom::Root(Dom::Parse(answer + L"</nodes>")));
    }
    return search;
}

// Of the last page, which is the furthest to find. Negative when that page is not full.
double SecondsPerPage(int results)
{
    const DamSearchResult search = Gathered(results);
    const auto cut = [&] { return search.ExtractPage(results - kPageSize + 1, kPageSize); };
    return std::ssize(Dom::SelectNodes(cut(), L"//multiRef")) == kPageSize ? bench::BestSeconds(50, cut) : -1;
}
} // namespace

int main()
{
    const ComApartment apartment;
    const double few = SecondsPerPage(1'000);
    const double many = SecondsPerPage(10'000);
    if (few < 0 || many < 0)
    {
        std::puts("a page is not full");
        return 1;
    }
    std::printf("a page of %d: %.3f ms from 1,000 results, %.3f ms from 10,000\n", kPageSize, few * 1e3, many * 1e3);

    bench::Report report;
    report.AtMost("a page cut from 10,000 results / from 1,000", many / few, 3);
    return report.ExitCode();
}
