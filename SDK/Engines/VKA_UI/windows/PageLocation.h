// Where a product's pages are. Without a core there is no page.
#pragma once

#include "CString.h"

class WVKACoreBase;

// The file of the workflow asset of this name; empty when there is no such asset.
CString LocateAsset(WVKACoreBase* core, const wchar_t* asset);

// That asset, else the file that was installed in "VKAUI" of the language folder. The file's name must be trusted.
CString LocatePage(WVKACoreBase* core, const wchar_t* asset, const wchar_t* installedFile);
