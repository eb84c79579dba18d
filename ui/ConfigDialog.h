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
    friend bool operator==(const ConfigValues&, const ConfigValues&) = default;
};

ConfigValues FromSettings(const Settings& settings);
// What OK applies: hot key, fonts, colour and options; version and tray icon stay.
void ApplyTo(const ConfigValues& values, Settings& settings);

// The hot-key page's default button: Ctrl+Shift+Space.
void ResetHotKey(ConfigValues& values);
// The design page's default button: the tooltip background and the default fonts.
void ResetDesign(ConfigValues& values);

// The preview of the pop-up inside its frame.
struct PreviewLayout {
    Rect panel;          // in the frame; left and top are negative when it is the larger
    PopupLayout layout;  // client is the panel's size
    friend bool operator==(const PreviewLayout&, const PreviewLayout&) = default;
};

// From the sizes of "M" in each label's font and the frame's size. The preview is a - b pixels
// wider than the window (4 info and 4 base letters instead of 3 and 5): the digit panel takes
// what the other two leave.
PreviewLayout AdjustPreview(Size digitM, Size infoM, Size baseM, Size frame);

// The capture dialog's rule for one key press: a modifier alone is no hot key (nullopt, the
// dialog stays); any other key, Esc and Enter included, is taken with the modifiers held.
std::optional<HotKey> CaptureKey(Key key, Modifiers held);

}  // namespace tarbelo
