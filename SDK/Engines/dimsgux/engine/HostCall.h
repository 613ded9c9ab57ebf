#pragma once

#include "dimsgux/engine/MessagingSystem.h"
#include "platform/Com.h"

namespace VKAIntegration
{
// Lasts for one call from the host. The host may call Release before that returns, from its sink or from a window's
// message loop, so the engine is held, and so is the apartment that the call's windows and documents live in.
class HostCall
{
public:
    explicit HostCall(CMessagingSystem& engine) : m_engine(engine.KeepAlive()) {}

private:
    const ComApartment m_apartment; // first, so that it is left last
    const std::shared_ptr<CMessagingSystem> m_engine;
};
} // namespace VKAIntegration
