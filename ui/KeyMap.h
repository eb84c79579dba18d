// MapKeyPress: the pop-up window's one keyboard handler. Turns a key press into engine calls,
// deliveries to the target window and clipboard actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Keys.h"

namespace tarbelo {

class Calculator;

// The window operations the map calls.
class KeyMapHost {
public:
    virtual ~KeyMapHost() = default;
    virtual void UpdateDisplay() = 0;
    virtual void DeliverText(const std::string& text) = 0;  // to the target, if any
    virtual void CopyToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;  // refreshes the display itself when text was pasted
    virtual void Hide() = 0;
};

struct KeyMapOptions {
    bool noDirectEnter = true;
};

// Runs the three stages (key, key character, typed character) for one key press, always all
// three and in that order. Within a stage at most one row acts; only Ctrl of the modifiers
// decides anything.
void MapKeyPress(Calculator& calc, KeyMapHost& host, const KeyPress& press, const KeyMapOptions& options);

}  // namespace tarbelo
