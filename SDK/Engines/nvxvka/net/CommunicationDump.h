// Copies of requests and answers in the temporary folder, for whoever has to find out what a server was told.
#pragma once

#include "CString.h"

#include <string_view>

// A string value under the product's key, the user's or else the machine's. One that is empty, or has 260 characters
// or more, counts as missing; the result is then empty.
CString ReadWebSetting(const wchar_t* registryPath, const wchar_t* name);

// Whether "CommunicationDump" under the key, the user's or else the machine's, begins with "Enabled" and there is a
// temporary folder, which the folder then receives. Without one nothing is dumped.
bool IsCommunicationDumpEnabled(const wchar_t* registryPath, CString& dumpFolder);

// A new, empty file for a server's answer, in the user's temporary folder; the caller deletes it. Empty when there is
// no temporary folder or no new file can be made in it, and the log then says why: the request must not be sent, for
// its answer would have no place of its own.
CString GetServerDumpFileName();

// Writes dumps, with their secrets masked, when they are switched on under a key; otherwise it does nothing. A dump
// that cannot be written is no failure.
class CommunicationDump
{
public:
    explicit CommunicationDump(const wchar_t* registryPath);

    bool IsEnabled() const noexcept { return !m_folder.IsEmpty(); }

    // The bytes of a request, as a text file with Windows line ends.
    void WriteRequest(const wchar_t* dumpName, std::string_view bytes) const;

    void CopyResponse(const wchar_t* dumpName, const wchar_t* responseFile) const;

private:
    CString m_folder;
};
