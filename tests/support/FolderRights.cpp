#include "tests/support/FolderRights.h"

#include "tests/support/Sandbox.h"

#include <windows.h>

#include <sddl.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace test
{
bool EveryoneMayWrite(const std::wstring& folder)
{
    DWORD size = 0;
    GetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<BYTE> descriptor(size);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    ACL* list = nullptr;
    if (!GetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size) ||
        !GetSecurityDescriptorDacl(descriptor.data(), &present, &list, &defaulted))
        throw std::runtime_error("no access list for " + Narrow(folder));

    // No list at all lets everybody in.
    if (!present || !list)
        return true;
    for (DWORD index = 0; index < list->AceCount; ++index)
    {
        ACCESS_ALLOWED_ACE* entry = nullptr;
        if (GetAce(list, index, reinterpret_cast<void**>(&entry)) && entry->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
            IsWellKnownSid(&entry->SidStart, WinWorldSid) &&
            (entry->Mask & (GENERIC_ALL | GENERIC_WRITE | FILE_ADD_FILE)))
            return true;
    }
    return false;
}

void OpenToEveryone(const std::wstring& folder)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;GA;;;SY)(A;OICI;GA;;;WD)(A;OICI;GA;;;BA)",
                                                              SDDL_REVISION_1, &descriptor, nullptr))
        throw std::runtime_error("no descriptor");
    const BOOL set = SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    if (!set || !EveryoneMayWrite(folder))
        throw std::runtime_error("could not open " + Narrow(folder));
}

void OpenTreeToEveryone(const std::wstring& folder)
{
    OpenToEveryone(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.is_directory())
            OpenToEveryone(entry.path().wstring());
    }
}
} // namespace test
