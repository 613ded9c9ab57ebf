// What the benchmarks share. They compare two things within one run, so the machine's speed drops out.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace bench
{
// How a benchmark runs: in full, or, given "--quick", in its short mode, which takes the same code paths with few
// rounds and small sizes. The short mode shows that the benchmark still runs to its end and measures; so short a run
// on a shared machine says nothing of speed or memory, so there the bounds of those are printed and not judged.
class Mode
{
public:
    // Any argument but "--quick" ends the program, so that a mistyped one is not taken for a full run.
    Mode(int argc, char** argv)
    {
        for (int index = 1; index < argc; ++index)
        {
            if (std::strcmp(argv[index], "--quick") != 0)
            {
                std::printf("unknown argument \"%s\": the only one is --quick\n", argv[index]);
                std::exit(2);
            }
            m_quick = true;
        }
    }

    bool Quick() const { return m_quick; }

    // The full run's number, or the short mode's.
    template <typename Number>
    Number Pick(Number full, Number quick) const
    {
        return m_quick ? quick : full;
    }

private:
    bool m_quick = false;
};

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

// Prints figures beside their bounds, and remembers whether all were kept. A figure that is not a finite number was
// not measured, and misses in either mode.
class Report
{
public:
    explicit Report(const Mode& mode) : m_quick(mode.Quick()) {}

    // A figure of time or memory, which the short mode does not judge.
    void AtMost(const char* what, double value, double bound) { Judge(what, value, bound, !m_quick); }

    // A count that holds in every run, short or full, and so is judged in both.
    void CountAtMost(const char* what, double value, double bound) { Judge(what, value, bound, true); }

    int ExitCode() const { return m_missed ? 1 : 0; }

private:
    void Judge(const char* what, double value, double bound, bool judged)
    {
        const bool missed = !std::isfinite(value) || (judged && !(value <= bound));
        std::printf("%-72s %10.4f  (at most %g%s)%s\n", what, value, bound, judged ? "" : ", not judged here",
                    missed ? "  MISSED" : "");
        m_missed = m_missed || missed;
    }

    bool m_quick;
    bool m_missed = false;
};
} // namespace bench
