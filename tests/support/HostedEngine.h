// An engine as a host holds it, through VKAIntegration.h alone, on a product that is installed.
//
//     const test::HostedEngine engine(VKAIntegration::GetMessagingInterface(), product);
//     engine->RetrieveMessages(0, 0, nullptr);
//     EXPECT_TRUE(engine.WaitForIds(L"1,2"));
#pragma once

#include "include/VKAIntegration.h"
#include "tests/support/Product.h"

#include <memory>

namespace test
{
class HostedEngine
{
public:
    static constexpr const wchar_t* kAppContext = L"Paint";

    // Takes the engine over, initialises it and creates its core; throws when that fails. The run is not started.
    explicit HostedEngine(VKAIntegration::IMessagingSystem* engine, const Product& product = {});

    VKAIntegration::IMessagingSystem* operator->() const { return m_engine.get(); }
    VKAIntegration::IMessagingSystem* Get() const { return m_engine.get(); }
    VKAIntegration::IVKACore& Core() const { return *m_core; }

    // The messages that apply, as "1,2,3". The wait answers false only to end a failing test.
    std::wstring Ids() const;
    [[nodiscard]] bool WaitForIds(const std::wstring& ids) const;

    // Releases the engine ahead of time.
    void Release() { m_engine.reset(); }

private:
    struct Releaser
    {
        void operator()(VKAIntegration::IMessagingSystem* engine) const { engine->Release(false); }
    };

    std::unique_ptr<VKAIntegration::IMessagingSystem, Releaser> m_engine;
    VKAIntegration::IVKACore* m_core = nullptr;
};

// The engine's CreateCore with the product's values.
VKAIntegration::IVKACore* CreateCore(VKAIntegration::IMessagingSystem& engine, const Product& product);
} // namespace test
