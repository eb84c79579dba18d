// Where the Linux program keeps its files: whether a copy keeps its settings beside it (the
// place itself ChooseSettingsFile decides), and the session's autostart entry.
#pragma once

#include <optional>
#include <string>

#include "StartWithSystem.h"

namespace tarbelo {

// The settings file's per-user folder: $XDG_CONFIG_HOME/tarbelo/ (~/.config/tarbelo/); "" when
// the user has none.
std::string UserSettingsFolder();

// Whether a program in this folder is a portable copy, which keeps its settings beside it: a
// folder of the user's own that the user may write, outside the system's program folders (/usr,
// /opt), where root owns and may write everything. Asked without making a file there.
bool IsPortableCopyFolder(const std::string& folder);

// The program's XDG autostart entry (<config root>autostart/tarbelo.desktop): what starts it
// with the user's session, where Windows has its Run key.
class XdgAutoStartEntry final : public AutoStartEntry {
public:
    // configRoot: $XDG_CONFIG_HOME with a separator at the end (sys::UserSettingsRoot()).
    explicit XdgAutoStartEntry(std::string configRoot) : configRoot_(std::move(configRoot)) {}
    std::string Path() const;

    // The program of the entry's Exec line as a command line; nothing without an entry, or for
    // one the user turned off (Hidden=true, as the XDG rules say, or GNOME's
    // X-GNOME-Autostart-enabled=false).
    std::optional<std::string> Read() override;
    // An entry that starts the command line's program; false for a path a desktop entry cannot
    // hold (a line break), without a config folder, or when the file system refuses.
    bool Write(const std::string& commandLine) override;
    bool Remove() override;
    bool PathsIgnoreCase() const override { return false; }
    std::string RefusedText() const override;

private:
    std::string configRoot_;
};

// The entry's text for a program, and the program its Exec line starts (the desktop entry's
// quoting and escapes undone); nothing when it has no Exec line.
std::string AutostartEntryText(const std::string& executablePath);
std::optional<std::string> ProgramOfEntry(const std::string& entryText);

}  // namespace tarbelo
