// What Wine lets a test see of a folder's rights.
#pragma once

#include <string>

namespace test
{
// Whether the folder's access list lets Everyone write into it. Wine applies no list that a folder is created with, but
// one that is set afterwards shows in the Unix folder's mode, and the list that Wine answers is made from that mode.
bool EveryoneMayWrite(const std::wstring& folder);
} // namespace test
