// Types UTF-8 text into whatever window has the input focus, as key presses through the XTEST
// extension (toolkits and terminals ignore sent key events), once the user's keys are up.
#pragma once

#include <chrono>
#include <string_view>

#include "XConnection.h"

namespace tarbelo::x11 {

class XTestTyper {
public:
    explicit XTestTyper(XConnection& conn) : conn_(conn) {}

    // Waits until no key is down (at most keysUpTimeout), then presses each character's key at
    // the shift level it needs (CapsLock taken into account). A character the keyboard map
    // lacks goes through a spare keycode mapped to it for the moment and cleared afterwards
    // (a tenth of a second later, so that the target reads it with the map it was typed with).
    // False when keys stayed down (nothing is typed) or a character could not be typed.
    bool Type(std::string_view utf8, std::chrono::milliseconds keysUpTimeout = std::chrono::milliseconds(1000));

    // Whether every key is up now.
    bool KeysUp();

private:
    XConnection& conn_;
};

}  // namespace tarbelo::x11
