#include "NvxCommandLine.h"
#include "platform/Text.h"

#include <algorithm>

namespace NvxUtils
{
namespace
{
// The length of the argument with which the text starts. Quotes pair up as they do for the C runtime, so that a file
// name is one argument here whenever it is one for the application.
size_t ArgumentLength(std::wstring_view text)
{
    bool quoted = false;
    bool escaped = false;
    for (size_t at = 0; at < text.size(); ++at)
    {
        if (!quoted && kWhiteSpace.find(text[at]) != std::wstring_view::npos)
            return at;
        if (text[at] == L'"' && !escaped)
            quoted = !quoted;
        escaped = text[at] == L'\\' && !escaped;
    }
    return text.size();
}
} // namespace

CommandLine::CommandLine() = default;
CommandLine::~CommandLine() = default;

void CommandLine::SetCommandLine(const wchar_t* text, bool fromArgumentVector)
{
    m_switches.clear();
    std::wstring_view rest = Trimmed(OrEmpty(text));
    for (bool isProgram = fromArgumentVector; !rest.empty(); isProgram = false)
    {
        const std::wstring_view argument = rest.substr(0, ArgumentLength(rest));
        if (!isProgram && argument.size() > 1 && (argument[0] == L'/' || argument[0] == L'-'))
            m_switches.emplace_back(argument.substr(1));
        rest = Trimmed(rest.substr(argument.size()));
    }
}

bool CommandLine::HasSwitch(const wchar_t* name) const
{
    return std::ranges::any_of(m_switches, [name](const CString& given) { return EqualsNoCase(given, OrEmpty(name)); });
}
} // namespace NvxUtils
