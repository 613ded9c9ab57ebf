#include "platform/HttpSession.h"
#include "platform/WorkerThread.h"

namespace
{
WorkerThread g_worker;
}

extern "C" __declspec(dllexport) bool StartRequest(const wchar_t* url)
{
    return g_worker.Start([address = HttpUrl::Parse(url).value()] {
        HttpSession(address, {.agent = L"test", .verb = L"GET", .flags = 0}).Send();
    });
}

extern "C" __declspec(dllexport) bool StopWorker() { return g_worker.Stop(INFINITE); }
