#include "Fcitx5KeyPress.h"

#include <xkbcommon/xkbcommon.h>

#include "X11Keys.h"

namespace tarbelo {

void Fcitx5KeyReader::KeymapFree::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }

Fcitx5KeyReader::Fcitx5KeyReader() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    // A layout it does not know is no error of fcitx5's: the key is read from its keysym.
    if (context_) xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
}

Fcitx5KeyReader::~Fcitx5KeyReader() {
    keymaps_.clear();
    if (context_) xkb_context_unref(context_);
}

std::uint32_t Fcitx5KeyReader::BaseKeysym(std::uint32_t keycode, std::uint32_t keysym, const std::string& layout) {
    if (!context_ || keycode == 0) return 0;
    auto found = keymaps_.find(layout);
    if (found == keymaps_.end()) {
        const std::size_t dash = layout.find('-');
        const std::string name = layout.substr(0, dash);
        const std::string variant = dash == std::string::npos ? std::string() : layout.substr(dash + 1);
        xkb_rule_names names{};
        names.layout = name.empty() ? nullptr : name.c_str();
        names.variant = variant.empty() ? nullptr : variant.c_str();
        // A layout xkb does not know is kept as none, so it is not compiled again at each key.
        found = keymaps_.emplace(layout, std::unique_ptr<xkb_keymap, KeymapFree>(
                                             xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS)))
                    .first;
    }
    xkb_keymap* keymap = found->second.get();
    if (!keymap) return 0;
    // Only where the layout's key gives the event's keysym at one of its levels: a virtual
    // keyboard (an on-screen one, wtype) brings a keymap of its own with other keycodes.
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, keycode, 0);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, level, &syms);
        for (int i = 0; i < count; ++i) {
            if (syms[i] != keysym) continue;
            if (xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &syms) < 1) return 0;
            return syms[0];
        }
    }
    return 0;
}

KeyPress Fcitx5KeyReader::Read(const fcitx::Key& rawKey, const std::string& layout) {
    x11::XKeyFacts facts;
    facts.keycode = static_cast<std::uint32_t>(rawKey.code());
    facts.keysym = static_cast<std::uint32_t>(rawKey.sym());
    facts.baseKeysym = BaseKeysym(facts.keycode, facts.keysym, layout);
    if (facts.baseKeysym == 0) facts.baseKeysym = facts.keysym;
    facts.text = fcitx::Key::keySymToUTF8(rawKey.sym());
    const fcitx::KeyStates states = rawKey.states();
    facts.shift = states.test(fcitx::KeyState::Shift);
    facts.ctrl = states.test(fcitx::KeyState::Ctrl);
    facts.alt = states.test(fcitx::KeyState::Alt);
    facts.win = states.test(fcitx::KeyState::Super) || states.test(fcitx::KeyState::Super2);
    return x11::TranslateKeyPress(facts);
}

}  // namespace tarbelo
