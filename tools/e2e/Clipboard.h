// Clipboard text (CF_UNICODETEXT; Windows converts from and to CF_TEXT).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarbelo::e2e {

std::optional<std::wstring> ClipboardText();
bool SetClipboardText(std::wstring_view text);

}  // namespace tarbelo::e2e
