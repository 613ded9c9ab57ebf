#include "tests/support/Product.h"

#include "tests/support/HttpServer.h"
#include "tests/support/Sandbox.h"

#include <stdexcept>
#include <utility>

namespace test
{
namespace
{
std::wstring DataFolder(const Product& product, const wchar_t* root)
{
    return Path(root) + L"\\Nuvix\\Messages\\" + product.license + L"_" + product.sourceId + L"\\";
}

std::wstring CacheFolder(const Product& product, const std::wstring& dataFolder, int number)
{
    const std::wstring language = product.language.empty() ? L"en" : product.language;
    return dataFolder + language + L"\\MessageCache" + std::to_wstring(number) + L"\\";
}
} // namespace

Product Product::Second()
{
    return {.name = L"Trace", .license = L"TRC", .sourceId = L"2002", .productId = L"TR07X64", .version = L"7.2.0.41"};
}

void Product::Install() const
{
    const std::wstring nowhere = RefusingUrl();
    const std::pair<const wchar_t*, const std::wstring&> values[] = {
        {L"License", license},       {L"SourceID", sourceId},        {L"ProductID", productId},
        {L"version", version},       {L"DefaultLang", language},     {L"MessageServerURL", nowhere},
        {L"WebServiceURL", nowhere}, {L"DAMWebServiceURL", nowhere},
    };
    for (const auto& [valueName, value] : values)
    {
        if (!value.empty())
            SetMachineValue(valueName, value);
    }
    WriteBytes(InstallFolder() + kDataFile, "");
    WriteLanguageFile(L"License.txt", "The licence agreement.");
}

void Product::InstallResources() const
{
    if (!CopyFileW(BuiltFile(kResourceModule).c_str(), (LanguageFolder() + kResourceModule).c_str(), FALSE))
        throw std::runtime_error("the resource DLL has not been built, or the product is not installed");
}

std::wstring Product::InstallFolder() const { return Path(L"Programs\\" + name) + L"\\"; }

std::wstring Product::LanguageFolder() const { return InstallFolder() + L"Language\\"; }

std::wstring Product::RegistryPath() const { return L"Software\\Nuvix\\" + name; }

void Product::SetMachineValue(const std::wstring& valueName, const std::wstring& value) const
{
    SetString(HKEY_LOCAL_MACHINE, RegistryPath(), valueName, value);
}

void Product::SetUserValue(const std::wstring& valueName, const std::wstring& value) const
{
    SetString(HKEY_CURRENT_USER, RegistryPath(), valueName, value);
}

void Product::WriteLanguageFile(const std::wstring& relative, std::string_view bytes) const
{
    WriteBytes(LanguageFolder() + relative, bytes);
}

std::wstring Product::UserDataFolder() const { return DataFolder(*this, L"AppData"); }

std::wstring Product::CommonDataFolder() const { return DataFolder(*this, L"ProgramData"); }

std::wstring Product::UserCache(int number) const { return CacheFolder(*this, UserDataFolder(), number); }

std::wstring Product::CommonCache() const { return CacheFolder(*this, CommonDataFolder(), 1); }
} // namespace test
