// Where the Linux program keeps its files: the settings file and the session's autostart entry.
#pragma once

#include <string>

namespace tarbelo {

// The environment the locations depend on; empty strings stand for unset variables.
struct UserFolders {
    std::string home;           // HOME
    std::string configHome;     // XDG_CONFIG_HOME
    static UserFolders FromEnvironment();
};

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute (as the XDG rules say).
std::string ConfigHome(const UserFolders& folders);

// Beside the executable ("tarbelo.Ini" beside "tarbelo") when that folder is writable, so that
// a copy unpacked anywhere stays portable; else <config home>/tarbelo/tarbelo.Ini, its folder
// created (private to the user).
std::string LinuxIniFileName(const std::string& executablePath, const UserFolders& folders);

// The XDG autostart entry that starts the program with the session.
std::string AutostartEntryPath(const UserFolders& folders);
std::string AutostartEntry(const std::string& executablePath);
bool AutostartEnabled(const UserFolders& folders);
// Writes or removes the entry; false when the file system refuses.
bool SetAutostart(const UserFolders& folders, const std::string& executablePath, bool enabled);

}  // namespace tarbelo
