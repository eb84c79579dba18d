// Bounded waits for the agent and the end-to-end tests.
#pragma once

#include <chrono>
#include <functional>

namespace tarbelo::e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// Every wait is bounded. These pump the calling thread's messages while they wait, so that a
// hot key held by this thread or a window of its own stays served.
bool WaitUntil(const std::function<bool()>& condition, Millis timeout);
void Pause(Millis duration);

}  // namespace tarbelo::e2e
