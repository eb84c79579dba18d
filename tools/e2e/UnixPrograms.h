// Unix programs run from inside Wine, for screenshots and X input.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarbelo::e2e {

// Runs a Unix program and waits for it (ntdll's __wine_unix_spawnvp; Wine's CreateProcess
// starts Unix programs too but hands back no usable handles). Its exit status; empty when not
// under Wine.
std::optional<int> RunUnixProgram(const std::vector<std::string>& argv);

}  // namespace tarbelo::e2e
