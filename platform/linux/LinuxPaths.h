// Where the Linux program keeps its files: the settings file and the session's autostart entry.
#pragma once

#include <optional>
#include <string>

#include "StartWithSystem.h"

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

// The program's XDG autostart entry (<config home>/autostart/tarbelo.desktop): what starts it
// with the user's session, where Windows has its Run key.
class XdgAutoStartEntry final : public AutoStartEntry {
public:
    explicit XdgAutoStartEntry(UserFolders folders) : folders_(std::move(folders)) {}
    std::string Path() const;

    // The program of the entry's Exec line as a command line; nothing without an entry, or for
    // one the user turned off (Hidden=true, as the XDG rules say).
    std::optional<std::string> Read() override;
    // An entry that starts the command line's program; false for a path a desktop entry cannot
    // hold (a line break) or when the file system refuses.
    bool Write(const std::string& commandLine) override;
    bool Remove() override;
    bool PathsIgnoreCase() const override { return false; }
    std::string RefusedText() const override;

private:
    UserFolders folders_;
};

// The entry's text for a program, and the program its Exec line starts (the desktop entry's
// quoting and escapes undone); nothing when it has no Exec line.
std::string AutostartEntryText(const std::string& executablePath);
std::optional<std::string> ProgramOfEntry(const std::string& entryText);

}  // namespace tarbelo
