// What the log costs when it is off, and that masking and escaping stay linear whatever a server sends.
#include "Measure.h"
#include "nvxvka/base/Escape.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/MaskSecrets.h"

namespace
{
// How much longer ten times the text takes: 10 when the work is linear, 100 when it is quadratic.
double Growth(const bench::Mode& mode, WStringEx (*work)(std::wstring_view), const std::wstring& unit)
{
    const auto seconds = [&](int repeats) {
        std::wstring text;
        while (repeats-- > 0)
            text += unit;
        return bench::BestSeconds(mode.Pick(5, 1), [&] { work(text); });
    };
    const int units = mode.Pick(2'000, 200);
    return seconds(10 * units) / seconds(units);
}

double SilentLineCost(const bench::Mode& mode)
{
    const WStringEx name = L"a message with a name of the usual length";
    const auto seconds = [&](auto line) {
        return bench::BestSeconds(mode.Pick(5, 1), [&] {
            for (int i = 0; i < mode.Pick(20'000, 2'000); ++i)
                line(i);
        });
    };
    return seconds([&](int i) { Log(LogLevel::Verbose, L"%s: %d", name, i); }) /
           seconds([&](int i) { FormatText(L"%s: %d", name, i); });
}
} // namespace

int main(int argc, char** argv)
{
    const bench::Mode mode(argc, argv);
    bench::Report report(mode);
    report.AtMost("a log line that is off / formatting it", SilentLineCost(mode), 0.05);
    report.AtMost("escaping ten times the text", Growth(mode, EscapeXmlText, L"a<\u65E5"), 25);
    for (const wchar_t* unit : {L"<a hash='1'/>", L"<hash ", L"hash ", L"hash=&", L"hash='x", L"://a:", L"hash%3D"})
        report.AtMost(("masking ten times \"" + ToUtf8(unit) + '"').c_str(), Growth(mode, MaskSecrets, unit), 25);
    return report.ExitCode();
}
