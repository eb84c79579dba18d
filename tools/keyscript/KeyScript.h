// Key lines: "12*3{Enter}", "^c", "{{}". The one syntax of the headless driver and of the
// end-to-end agent's typing, so that keys typed in a Wine desktop replay in the driver. Parsed
// whole before any key runs, so a malformed line changes nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Keys.h"

namespace tarbelo {

// One key pressed with Shift and Ctrl held or not.
struct KeyStroke {
    Key key = Key::None;
    bool shift = false;
    bool ctrl = false;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

struct KeyScript {
    std::vector<KeyStroke> presses;
    std::optional<std::string> invalid;  // the reason, for a malformed line
};

// A printable ASCII character other than { } ^ presses the US key that types it, with Shift
// where needed; {Name} presses a named key; {{} {}} {^} type those characters; ^ holds Ctrl
// for the one key after it.
KeyScript ParseKeyLine(std::string_view line);
// The same into script, whose room a caller may keep from line to line.
void ParseKeyLine(std::string_view line, KeyScript& script);

}  // namespace tarbelo
