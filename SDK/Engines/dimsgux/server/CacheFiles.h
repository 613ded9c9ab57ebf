// The files that come with messages. Their paths are the server's, and nothing is written outside the folder.
#pragma once

#include "platform/Dom.h"

namespace NVXVKA
{
// Moves the texts of the entry's contents into their files. False when one cannot be written or would lie outside.
bool WriteContentFiles(const CString& folder, IXMLDOMNode* entry);

// Fetches every download below the node that the server has changed. One that fails leaves its file as it was.
void ProcessDownloads(const CString& folder, IXMLDOMNode* node);
} // namespace NVXVKA
