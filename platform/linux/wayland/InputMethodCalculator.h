// Whether the calculator also opens at the caret through the input method: fcitx5 runs on the
// session bus and its addon of this program is installed where fcitx5 looks for addons.
#pragma once

#include <QDBusConnection>

#include <string>
#include <vector>

namespace tarbelo::wayland {

// fcitx5's data folders in the order it reads them: XDG_DATA_HOME (or ~/.local/share), then
// each of XDG_DATA_DIRS (or /usr/local/share:/usr/share).
std::vector<std::string> InputMethodDataFolders(const char* dataHome, const char* home, const char* dataDirs);

// The addon's description in one of the folders (fcitx5/addon/tarbelo.conf), a regular file.
bool AddonInstalled(const std::vector<std::string>& dataFolders);

// Both at once, for this process's environment and session bus.
bool InputMethodCalculatorRuns(const QDBusConnection& bus);

}  // namespace tarbelo::wayland
