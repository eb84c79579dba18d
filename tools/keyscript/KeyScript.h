// Key lines: "12*3{Enter}", "^c", "{{}". The one syntax of the headless driver and of the
// end-to-end agent's typing, so that keys typed in a Wine desktop replay in the driver. Parsed
// whole before any key runs, so a malformed line changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarbelo {

struct KeyPress {
    std::uint16_t vk = 0;
    bool shift = false;
    bool ctrl = false;
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

struct KeyScript {
    std::vector<KeyPress> presses;
    std::optional<std::string> invalid;  // the reason, for a malformed line
};

// A printable ASCII character other than { } ^ presses the US key that types it, with Shift
// where needed; {Name} presses a named key; {{} {}} {^} type those characters; ^ holds Ctrl
// for the one key after it.
KeyScript ParseKeyLine(std::string_view line);

}  // namespace tarbelo
