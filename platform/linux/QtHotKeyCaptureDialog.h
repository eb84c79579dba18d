// The hot-key capture dialog on Qt: takes the very next key pressed, with the modifiers held;
// closing it cancels.
#pragma once

#include <optional>
#include <string>

#include "ConfigDialog.h"

class QWidget;

namespace tarbelo {

// Modal to parent; nullopt when closed without a key. A modifier alone is none (CaptureKey); a
// key that TakesAKeyFromEveryProgram is refused with WarnPlainHotKey, and the dialog waits for
// another.
std::optional<HotKey> RunHotKeyCaptureDialog(QWidget* parent);

// The message of a refused hot key, modal to parent.
void WarnPlainHotKey(QWidget* parent, const std::string& message);

}  // namespace tarbelo
