/*
 * Joins a hot key's modifiers and key name into one label.
 */
#include "LinuxKeys.h"

#include "ExternalNames.h"
#include "X11Keys.h"

namespace tarbelo {

// Modifiers without a key are dropped; the order is fixed: Win, Ctrl, Shift, Alt.
std::string HotKeyText(const HotKey& hotKey) {
    if (hotKey.key == Key::None) return names::config::kNoHotKey;
    std::string text;
    if (hotKey.mods.win) text += "Win + ";
    if (hotKey.mods.ctrl) text += "Ctrl + ";
    if (hotKey.mods.shift) text += "Shift + ";
    if (hotKey.mods.alt) text += "Alt + ";
    return text + x11::KeyName(hotKey.key);
}

}  // namespace tarbelo
