// Qt's key events in the program's words.
#pragma once

#include "X11Keys.h"

class QKeyEvent;

namespace tarbelo {

// The X facts of a key event: its keycode, the keycode's keysym without modifiers (asked of the
// server's keyboard map, so that Shift+8 is known as the 8 key), the keysym and text typed.
x11::XKeyFacts KeyFactsOf(const QKeyEvent& event);

inline KeyPress KeyPressOf(const QKeyEvent& event) { return x11::TranslateKeyPress(KeyFactsOf(event)); }

}  // namespace tarbelo
