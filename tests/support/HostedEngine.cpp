#include "tests/support/HostedEngine.h"

#include "platform/Com.h"
#include "tests/support/NodeList.h"
#include "tests/support/Wait.h"

#include <msxml2.h>

namespace test
{
VKAIntegration::IVKACore* CreateCore(VKAIntegration::IMessagingSystem& engine, const Product& product)
{
    return engine.CreateCore(product.InstallFolder().c_str(), Product::kDataFile, product.LanguageFolder().c_str(),
                             Product::kResourceModule, product.RegistryPath().c_str(), nullptr, nullptr);
}

HostedEngine::HostedEngine(VKAIntegration::IMessagingSystem* engine, const Product& product) : m_engine(engine)
{
    if (engine && engine->Init(kAppContext))
        m_core = CreateCore(*engine, product);
    if (!m_core)
        throw std::runtime_error("the engine did not start");
}

std::wstring HostedEngine::Ids() const
{
    const auto list = ComPtr<IXMLDOMNodeList>::Adopt(m_engine->SelectMessageList(L"", true, kAppContext));
    return list ? IdsOf(list) : L"";
}

bool HostedEngine::WaitForIds(const std::wstring& ids) const
{
    return WaitUntil([&] { return Ids() == ids; });
}
} // namespace test
