// A product installed around the running test program, and the host that belongs to it.
#pragma once

#include "NvxConfig.h"
#include "tests/support/Printers.h"

#include <tuple>

inline constexpr wchar_t kProductKey[] = L"SOFTWARE\\Nuvix\\Suite";
inline constexpr wchar_t kIdentityFile[] = L"Suite\\Draw\\AppBoxID.xml";
inline constexpr char kIdentity[] = R"(<Box>
  <ApplicationRegKey>Suite</ApplicationRegKey> <QVMRegKey>Msg</QVMRegKey>
  <UISuiteTitle>Suite für alle</UISuiteTitle> <BoxName>Graphics</BoxName> <Other/>
  <UserPathDir>Maker</UserPathDir> <UserProductDir>Product</UserProductDir>
  <UserContentDir>Mine</UserContentDir> <InstalledContentDir>Shared</InstalledContentDir>
</Box>)";

inline CString At(std::wstring_view relative) { return test::Path(relative); }
inline void Write(std::wstring_view relative, std::string_view bytes) { test::WriteBytes(test::Path(relative), bytes); }
inline bool Has(std::wstring_view relative) { return test::Exists(test::Path(relative)); }

inline void SetConfigDir(std::wstring_view relative = L"Suite\\Config")
{
    test::SetString(HKEY_LOCAL_MACHINE, kProductKey, L"ConfigDir", test::Path(relative));
}

inline void UseLanguage(const CString& language)
{
    NvxConfig::InjectDependencies({[language](CString& folder) {
        folder = language;
        return 1;
    }});
}

struct Host : IAppStartupInit
{
    explicit Host(const wchar_t* application = L"TestApplication.dll") : dll(application) {}

    void GetVersionNumbersA(int& a, int& b, int& c, int& d) const override
    {
        std::tie(a, b, c, d) = std::tuple(1, 2, 3, 4);
    }
    void GetVersionNumbersB(int& a, int&, int&, int& d) const override { std::tie(a, d) = std::tuple(5, 8); }
    CString GetApplicationFolderName() const override { return L"Draw"; }
    CString GetApplicationDllPath() const override { return dll; }

    CString dll;
};

// The product is installed, and nothing is registered yet.
class Product : public testing::Test
{
protected:
    Product()
    {
        Write(kIdentityFile, kIdentity);
        SetConfigDir();
    }

    void Register() { SetAppInfo(m_startup, m_host); }

    static void SetStrings(std::string_view table)
    {
        Write(L"Strings\\Strings.txt", table);
        Framework::Resources::SetResourceDirectories(At(L"Strings"), L"", L"");
    }

    Host m_host;
    BaseAppStartup m_startup{m_host};
};

class RegisteredProduct : public Product
{
protected:
    RegisteredProduct() { Register(); }
};
