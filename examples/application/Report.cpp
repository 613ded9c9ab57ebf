/*
 * Prints labelled lines as UTF-8 and keeps one failure flag for the whole run. Show hands an empty
 * text to Check, which is the only place that sets the flag; ExitCode reads it at the end.
 */
#include "Report.h"

#include <cstdio>
#include <string>

namespace
{
void PrintLine(const char* label, const wchar_t* text)
{
    // With -1 as the length, the size includes the terminator: "ok" needs 3 bytes. Printing
    // through c_str stops before it.
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    std::printf("  %-22s %s\n", label, utf8.c_str());
    std::fflush(stdout);
}
} // namespace

void Report::Heading(const char* title)
{
    std::printf("\n%s\n", title);
    std::fflush(stdout);
}

void Report::Show(const char* label, const CString& text)
{
    if (text.IsEmpty())
        Check(label, false);
    else
        PrintLine(label, text);
}

void Report::ShowFlag(const char* label, bool flag) { PrintLine(label, flag ? L"yes" : L"no"); }

void Report::Check(const char* label, bool succeeded)
{
    PrintLine(label, succeeded ? L"ok" : L"FAILED");
    // Once set it stays set, so later successes do not hide an earlier failure.
    m_failed = m_failed || !succeeded;
}
