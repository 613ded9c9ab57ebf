// The product's translated texts. Any thread may call these functions.
//
// The texts stand in "Strings.txt" in the language data folder: UTF-8, one "id = text" to a line. A line that starts
// with '#' is a comment, and ids are compared without regard to case.
#pragma once

#include "CString.h"

namespace Framework::Resources
{
struct Directories
{
    CString languageData;
    CString programs;
    CString icons;
};

// Says where the resources are, and forgets the texts read so far. Run calls it; a host that changes the language
// calls it again.
NVX_API void SetResourceDirectories(const CString& languageData, const CString& programs, const CString& icons);

// A copy of the folders last set, for an application that loads resources of its own.
NVX_API Directories GetResourceDirectories();

// A copy of the text with this id; empty when there is none.
NVX_API CString GetString(const CString& id);
} // namespace Framework::Resources
