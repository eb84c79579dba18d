// The configuration dialog's values and rules, portable: what it is loaded with, what OK
// applies, its two default buttons, the preview's size and the capture of a hot key.
#pragma once

#include <cstdint>
#include <optional>

#include "Font.h"
#include "Keys.h"
#include "PlatformTypes.h"
#include "PopupView.h"
#include "Settings.h"

namespace tarbelo {

// Every setting the dialog edits.
struct ConfigValues {
    HotKey hotKey;
    Font digitFont;
    Font infoFont;
    Font baseFont;
    Color backColor = kInfoBackground;
    bool noDirectEnter = true;
    bool valueRecycle = true;
    bool showMemorySign = true;
    // Not a setting: the system's own log-on entry, read as the dialog opens (StartWithSystem).
    bool startWithSystem = false;
    DeliveryOption delivery = DeliveryOption::Automatic;
    friend bool operator==(const ConfigValues&, const ConfigValues&) = default;
};

ConfigValues FromSettings(const Settings& settings);
// What OK applies: hot key, fonts, colour and options; version and tray icon stay.
void ApplyTo(const ConfigValues& values, Settings& settings);

// The hot-key page's default button: Ctrl+Shift+Space.
void ResetHotKey(ConfigValues& values);
// The design page's default button: the tooltip background and the default fonts.
void ResetDesign(ConfigValues& values);

// A hot key is registered for the whole desktop: one that takes a key every program needs, a key
// that types, edits or moves the caret, alone or with Shift alone, is refused by the dialogs,
// which then stay open with a message. Function keys, Pause, Scroll Lock and the like may
// stand alone; no key (0) is no hot key at all. A settings file that already holds such a key is
// registered as it says: the user chose it. The message is names::config::kPlainHotKeyRefused.
bool TakesAKeyFromEveryProgram(const HotKey& key);

// One key press in the hot-key field: Backspace or Delete alone empty it (no hot key); a modifier
// alone is shown as held and changes nothing (nullopt); any other key, Space included, is taken
// with the modifiers held.
std::optional<HotKey> EditHotKeyField(Key key, Modifiers held);

// What the hot-key field stands for once the user lets it be (the modifiers released, the focus
// moved on, a page key): modifiers alone, shown while they wait for their key, keep the hot key
// the field had before; anything else is taken as shown, an empty field as no hot key.
HotKey SettledHotKey(const HotKey& shown, const HotKey& before);

// The capture dialog's rule for one key press: a modifier alone is no hot key (nullopt, the
// dialog stays); any other key, Esc and Enter included, is taken with the modifiers held.
std::optional<HotKey> CaptureKey(Key key, Modifiers held);

}  // namespace tarbelo
