#pragma once

#include <chrono>
#include <functional>

namespace test
{
// Dispatches this thread's window messages until the condition holds, and answers whether it came to. The limit is
// there to end a failing test; a passing one never waits for it.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::seconds limit = std::chrono::seconds(45));
} // namespace test
