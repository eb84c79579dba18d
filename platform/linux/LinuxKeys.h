// Hot keys as the Linux dialogs write them, with the keys' names of the X11 key table.
#pragma once

#include <string>

#include "Keys.h"

namespace tarbelo {

// "Ctrl + Shift + Space"; "なし" for no key.
std::string HotKeyText(const HotKey& hotKey);

}  // namespace tarbelo
