// Loads the DLL, prints its version resource and unloads it. Then it touches a file and a key and starts a thread
// itself, which shows what those look like in a trace.
#include <windows.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace
{
void PrintVersion(HMODULE library)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(library, path, MAX_PATH);
    std::vector<char> resource(GetFileVersionInfoSizeW(path, nullptr));
    void* found = nullptr;
    UINT size = 0;
    if (!GetFileVersionInfoW(path, 0, static_cast<DWORD>(resource.size()), resource.data()) ||
        !VerQueryValueW(resource.data(), L"\\", &found, &size))
        return;

    const auto& info = *static_cast<const VS_FIXEDFILEINFO*>(found);
    std::printf("%d.%d.%d", HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS), HIWORD(info.dwFileVersionLS));
}
} // namespace

int main()
{
    const HMODULE library = LoadLibraryW(L"NvxConfig.dll");
    if (!library)
        return 1;
    PrintVersion(library);
    FreeLibrary(library);

    OutputDebugStringA("control");
    GetFileAttributesW(L"C:\\nothing");
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, L"Nothing", 0, KEY_READ, &key);
    std::thread([] {}).join();
    return GetModuleHandleW(L"NvxConfig.dll") ? 2 : 0;
}
