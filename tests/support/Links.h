// Links between folders, which this Wine cannot make itself.
#pragma once

#include <string>

namespace test
{
// Makes the link, or points it at the new target, and answers once the system shows it leading there. Under Wine the
// system beneath makes it; a new process may be the first to see it.
bool LinkToFolder(const std::wstring& link, const std::wstring& target);
} // namespace test
