// What Wine lets a test see of a folder's rights.
#pragma once

#include <string>

namespace test
{
// Whether the folder's access list lets Everyone write into it. Wine applies no list that a folder is created with, but
// one that is set afterwards shows in the Unix folder's mode, and the list that Wine answers is made from that mode.
bool EveryoneMayWrite(const std::wstring& folder);

// Gives Everyone full control of the folder, passed down to what is made in it, as earlier versions of the library did
// to every folder that they made; with a tree, of every folder in it too. Throws when that fails.
void OpenToEveryone(const std::wstring& folder);
void OpenTreeToEveryone(const std::wstring& folder);
} // namespace test
