// The switches of a command line.
#pragma once

#include "CString.h"

#include <vector>

namespace NvxUtils
{
struct ICommandLine
{
    // Whether "/name" or "-name" was given, in any case. Only a whole argument matches, and never a quoted one.
    // Any thread may ask.
    virtual bool HasSwitch(const wchar_t* name) const = 0;

protected:
    ~ICommandLine() = default;
};

class NVX_API CommandLine final : public ICommandLine
{
public:
    // A command line without switches.
    CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;
    ~CommandLine();

    // Takes the switches from a text, which is not kept. One that was joined from an argument vector starts with the
    // program's name; the one that WinMain gets does not. No other thread may use the object meanwhile.
    void SetCommandLine(const wchar_t* text, bool fromArgumentVector);

    // See ICommandLine.
    bool HasSwitch(const wchar_t* name) const override;

private:
    std::vector<CString> m_switches;
};
} // namespace NvxUtils
