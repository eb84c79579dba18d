/*
 * Decides from two facts whether the input method can show the calculator: its service name is
 * registered on the bus, and a description file exists in a data folder. InputMethodCalculatorRuns
 * asks the bus first, then builds the folder list from the environment and searches it. Nothing is
 * cached, so each call sees the present state.
 */
#include "InputMethodCalculator.h"

#include <QDBusConnectionInterface>

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

namespace tarbelo::wayland {

std::vector<std::string> InputMethodDataFolders(const char* dataHome, const char* home, const char* dataDirs) {
    std::vector<std::string> folders;
    if (dataHome && *dataHome == '/') {
        folders.emplace_back(dataHome);
    } else if (home && *home == '/') {
        folders.push_back(std::string(home) + "/.local/share");
    }
    std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    // Empty and relative entries are dropped: "/a::b:/c" gives "/a" and "/c". The last entry has
    // no colon, so the whole rest is removed and the loop ends.
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // Relative entries are invalid by the base directory rules.
        if (!dir.empty() && dir.front() == '/') folders.emplace_back(dir);
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    }
    return folders;
}

bool AddonInstalled(const std::vector<std::string>& dataFolders) {
    for (const std::string& folder : dataFolders) {
        struct stat facts {};
        const std::string conf = folder + "/fcitx5/addon/tarbelo.conf";
        // stat follows links, so a link to a regular file counts too.
        if (::stat(conf.c_str(), &facts) == 0 && S_ISREG(facts.st_mode)) return true;
    }
    return false;
}

bool InputMethodCalculatorRuns(const QDBusConnection& bus) {
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names || !names->isServiceRegistered(QStringLiteral("org.fcitx.Fcitx5")).value()) return false;
    return AddonInstalled(
        InputMethodDataFolders(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("XDG_DATA_DIRS")));
}

}  // namespace tarbelo::wayland
