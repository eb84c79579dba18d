// The clipboard through Qt, on X11 and on Wayland alike: text this process offers while it runs
// (no clipboard manager keeps it after), and the text another offers.
#pragma once

#include <optional>
#include <string>

namespace tarbelo {

bool SetQtClipboardText(const std::string& utf8);
std::optional<std::string> QtClipboardText();

}  // namespace tarbelo
