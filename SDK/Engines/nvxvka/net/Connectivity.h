// The test that comes before every request. It throws nothing, and ends when the calling WorkerThread is asked to stop.
#pragma once

#include <windows.h>

// How far a test went, for the log.
struct ConnectivityTrace
{
    DWORD steps = 0;
    DWORD error = 0;
};

// True when Windows reports a connection, or else when ProbeServer finds one.
bool CheckInternetConnection(const wchar_t* url, ConnectivityTrace& trace, bool retry);

// Whether the URL's server answers at all, with whatever status. With retry, Windows may dial and the whole test is
// made once more. A file URL needs no server.
bool ProbeServer(const wchar_t* url, ConnectivityTrace& trace, bool retry);

// CheckInternetConnection, with a line in the log.
bool IsInternetConnected(const wchar_t* url, bool retry = false);
