/*
 * Holds a hot key from construction to destruction, both on one thread, releasing it only if
 * registered.
 */
#include "HotKeyHold.h"

namespace tarbelo::e2e {

HotKeyHold::HotKeyHold(UINT modifiers, UINT vk) {
    static int nextId = 0x7000;
    id_ = nextId++;
    held_ = RegisterHotKey(nullptr, id_, modifiers | MOD_NOREPEAT, vk) != FALSE;
}

HotKeyHold::~HotKeyHold() {
    if (held_) UnregisterHotKey(nullptr, id_);
}

}  // namespace tarbelo::e2e
