// A hot key held by this thread, as another program would take it.
#pragma once

#include <windows.h>

namespace tarbelo::e2e {

class HotKeyHold {
public:
    HotKeyHold(UINT modifiers, UINT vk);
    ~HotKeyHold();
    HotKeyHold(const HotKeyHold&) = delete;
    HotKeyHold& operator=(const HotKeyHold&) = delete;
    bool Held() const { return held_; }

private:
    int id_;
    bool held_ = false;
};

}  // namespace tarbelo::e2e
