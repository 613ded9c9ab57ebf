// Paths, folders and files. An empty path names nothing: it never stands for the working folder.
#pragma once

#include "CString.h"

#include <windows.h>

#include <vector>

namespace SystemIOFS
{
namespace Path
{
// The two parts with exactly one backslash between them. An empty first part gives the second.
CString Combine(const CString& first, const CString& second);

// Combine for a folder that may not be known, in which case the result is empty too.
CString Within(const CString& folder, const CString& name);

// Makes the path absolute, without "." and ".." parts.
void Canonicalize(CString& path);

void AddBackslash(CString& path);
void Append(CString& path, const CString& tail);

// What stands before the last backslash.
CString GetFolderName(const CString& path);

// Whether the two name the same path, whatever their case, dots and final backslash.
bool Compare(const CString& left, const CString& right);

// Whether there is a file or a folder.
bool Exists(const CString& path);

// The file of a module; that of the executable for a null one.
CString GetProcessFileName(HINSTANCE module);

// The shell's folders; empty when it has no answer.
CString GetAppDataFolder();
CString GetDocumentsFolder();
CString GetCommonDocumentsFolder();
CString GetCommonAppDataFolder();
} // namespace Path

namespace Folder
{
bool Exists(const CString& folder);

// Creates the folder and its missing parents, and answers whether it exists afterwards.
bool EnsureExists(const CString& folder);

// Copies all that is in one folder into another, as far as it can, and answers whether that was everything. The copies
// are writable, whatever the originals are.
bool Copy(const CString& from, const CString& to, bool overwrite);

std::vector<CString> GetSubFolders(const CString& folder, bool fullPaths);

// Makes link a folder that the shell shows as a shortcut to the folder target.
bool CreateShortcut(const CString& target, const CString& link);
} // namespace Folder

namespace File
{
bool Exists(const CString& path);

// Where a shortcut file or a folder shortcut points; empty for anything else.
CString GetShortcutTarget(const CString& link);
} // namespace File
} // namespace SystemIOFS
