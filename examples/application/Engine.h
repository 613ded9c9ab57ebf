#pragma once

#include <NvxConfig.h>

#include <functional>

// A messaging engine with the example product's core, for the length of a scope.
class Engine
{
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // Whether it has started. Nothing else may be used otherwise.
    explicit operator bool() const { return m_core != nullptr; }

    VKAIntegration::IMessagingSystem* operator->() const { return m_system; }
    VKAIntegration::IVKACore& Core() const { return *m_core; }

private:
    VKAIntegration::IMessagingSystem* m_system = VKAIntegration::GetMessagingInterface();
    VKAIntegration::IVKACore* m_core = nullptr;
};

// Stands for an application's message loop, which has other things to do while the engine works. False when the
// condition has not come true within half a minute.
bool RunUntil(const std::function<bool()>& condition);
