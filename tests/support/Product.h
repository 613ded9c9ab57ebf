// A product as its installer leaves it, in the sandbox: registry values, folders and files.
//
//     test::Product product;
//     product.language = L"de";
//     product.Install();
//     product.WriteLanguageFile(L"VKAUI\\MsgCenter.htm", page);
#pragma once

#include <string>
#include <string_view>

namespace test
{
struct Product
{
    std::wstring name = L"Paint"; // of its registry key and its folder

    // Its values in HKEY_LOCAL_MACHINE. An empty one is not written.
    std::wstring license = L"PNT";
    std::wstring sourceId = L"1001";
    std::wstring productId = L"PT20X64";
    std::wstring version = L"20.1.0.300";
    std::wstring language = L"en";

    // A product that differs from the default one in all but the language.
    static Product Second();

    // Writes the values and makes the folders. The message server and the two web services are given an address at
    // which nobody listens, so that no test leaves the machine unless it says where to.
    void Install() const;

    // Copies the built resource DLL into the language folder. The suite NEEDS NvxMessagingRes.
    void InstallResources() const;

    // What a host passes when it asks for a core. The folders end with a backslash.
    std::wstring InstallFolder() const;
    std::wstring LanguageFolder() const;
    std::wstring RegistryPath() const;
    static constexpr const wchar_t* kDataFile = L"Product.dat";
    static constexpr const wchar_t* kResourceModule = L"NvxMessagingRes.dll";

    // A string under the product's key, for the machine and for the user.
    void SetMachineValue(const std::wstring& valueName, const std::wstring& value) const;
    void SetUserValue(const std::wstring& valueName, const std::wstring& value) const;

    void WriteLanguageFile(const std::wstring& relative, std::string_view bytes) const;

    // Where the engine keeps the product's data; each ends with a backslash. The first two hold "Message.policy", and
    // a cache holds "Messages" and "Workflow". A new user's active cache is number 2.
    std::wstring UserDataFolder() const;
    std::wstring CommonDataFolder() const;
    std::wstring UserCache(int number) const;
    std::wstring CommonCache() const;
};
} // namespace test
