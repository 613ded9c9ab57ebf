#pragma once

#include <NvxConfig.h>

// Prints what the application finds, and remembers whether anything was amiss.
class Report
{
public:
    void Heading(const char* title);

    // A text that has to be there: an empty one is a failure.
    void Show(const char* label, const CString& text);

    // An answer that is fine either way, and a step that has to succeed.
    void ShowFlag(const char* label, bool flag);
    void Check(const char* label, bool succeeded);

    int ExitCode() const { return m_failed ? 1 : 0; }

private:
    bool m_failed = false;
};
