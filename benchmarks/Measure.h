// What the benchmarks share. They compare two things within one run, so the machine's speed drops out.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace bench
{
// The seconds that one call takes.
template <typename Work>
double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of several calls: noise only ever adds time.
template <typename Work>
double BestSeconds(int calls, Work&& work)
{
    double best = std::numeric_limits<double>::max();
    for (int call = 0; call < calls; ++call)
        best = std::min(best, Seconds(work));
    return best;
}

// Prints figures beside their bounds, and remembers whether all were kept.
class Report
{
public:
    void AtMost(const char* what, double value, double bound)
    {
        std::printf("%-72s %10.4f  (at most %g)%s\n", what, value, bound, value <= bound ? "" : "  MISSED");
        m_missed = m_missed || !(value <= bound);
    }

    int ExitCode() const { return m_missed ? 1 : 0; }

private:
    bool m_missed = false;
};
} // namespace bench
