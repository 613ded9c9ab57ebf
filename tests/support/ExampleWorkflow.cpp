#include "tests/support/ExampleWorkflow.h"

#include "tests/support/Sandbox.h"

#include <filesystem>

namespace test
{
void InstallExampleWorkflow(const Product& product)
{
    namespace fs = std::filesystem;
    const fs::path folder = product.CommonCache() + L"Workflow";
    fs::create_directories(folder);
    fs::copy(SourceFile(L"examples\\workflow"), folder, fs::copy_options::recursive);
    fs::copy(SourceFile(L"examples\\product\\Languages\\EN\\VKAUI"), folder / L"ui", fs::copy_options::recursive);
}
} // namespace test
