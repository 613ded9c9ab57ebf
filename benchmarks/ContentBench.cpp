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
double SecondsPerPage(const bench::Mode& mode, int results)
{
    const DamSearchResult search = Gathered(results);
    const auto cut = [&] { return search.ExtractPage(results - kPageSize + 1, kPageSize); };
    return std::ssize(Dom::SelectNodes(cut(), L"//multiRef")) == kPageSize ? bench::BestSeconds(mode.Pick(50, 3), cut)
                                                                           : -1;
}
} // namespace

int main(int argc, char** argv)
{
    const bench::Mode mode(argc, argv);
    const ComApartment apartment;
    const int results = mode.Pick(1'000, 100);
    const double few = SecondsPerPage(mode, results);
    const double many = SecondsPerPage(mode, 10 * results);
    if (few < 0 || many < 0)
    {
        std::puts("a page is not full");
        return 1;
    }
    std::printf("a page of %d: %.3f ms from %d results, %.3f ms from %d\n", kPageSize, few * 1e3, results, many * 1e3,
                10 * results);

    bench::Report report(mode);
    report.AtMost("a page cut from ten times the results / from the first number", many / few, 3);
    return report.ExitCode();
}
