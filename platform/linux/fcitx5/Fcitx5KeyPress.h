// fcitx5's key event as the portable key press through the X11 key table, as the X11 front end
// reads an X key event:
// the keycode's unshifted keysym comes from the keyboard layout fcitx5 has for the input
// method group, since a key event carries only the keysym the modifiers made.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <fcitx-utils/key.h>

#include "Keys.h"

struct xkb_context;
struct xkb_keymap;

namespace tarbelo {

class Fcitx5KeyReader {
public:
    Fcitx5KeyReader();
    ~Fcitx5KeyReader();
    Fcitx5KeyReader(const Fcitx5KeyReader&) = delete;
    Fcitx5KeyReader& operator=(const Fcitx5KeyReader&) = delete;

    // layout: fcitx5's name of it, "us", "jp", "de-nodeadkeys" (layout, then variant).
    KeyPress Read(const fcitx::Key& rawKey, const std::string& layout);

private:
    // The level-one keysym of the keycode in the layout; 0 where it has none, or where that key
    // does not give the keysym pressed.
    std::uint32_t BaseKeysym(std::uint32_t keycode, std::uint32_t keysym, const std::string& layout);

    struct KeymapFree {
        void operator()(xkb_keymap* keymap) const;
    };
    xkb_context* context_ = nullptr;
    std::map<std::string, std::unique_ptr<xkb_keymap, KeymapFree>> keymaps_;
};

}  // namespace tarbelo
