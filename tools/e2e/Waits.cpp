/*
 * Polls a condition until it holds or a steady-clock deadline passes, dispatching the calling
 * thread's messages between checks; Pause runs the same loop on a condition that never holds.
 */
#include "Waits.h"

#include <windows.h>

namespace tarbelo::e2e {
namespace {

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        PumpMessages();
        // Sleeps up to 5 ms, less when a message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void Pause(Millis duration) {
    WaitUntil([] { return false; }, duration);
}

}  // namespace tarbelo::e2e
