// Starting the program when the user logs on. The system's own entry is the truth (Windows: a
// value of the Run key; a Linux desktop: an XDG autostart file), and no setting of the program
// repeats it; the front end reads and writes the entry, the decisions are here.
#pragma once

#include <optional>
#include <string>

#include "ExternalNames.h"

namespace tarbelo {

// The entry that starts a program at log-on, as a front end keeps it.
class AutoStartEntry {
public:
    virtual ~AutoStartEntry() = default;
    // The command line the entry holds; nothing when there is no entry (or it cannot be read).
    virtual std::optional<std::string> Read() = 0;
    // Each false when the system refused; removing an entry that is not there succeeds.
    virtual bool Write(const std::string& commandLine) = 0;
    virtual bool Remove() = 0;
    // Whether two paths that differ only in ASCII case name the same program (Windows).
    virtual bool PathsIgnoreCase() const = 0;
    // What the user is told when the system refused a change, naming the system's own start.
    virtual std::string RefusedText() const { return names::text::kStartWithSystemRefused; }
};

// The command line that starts the executable: its path in double quotes.
std::string StartCommandLine(const std::string& executablePath);

// The program named by a command line: the quoted first word, or the whole line unquoted.
std::string ProgramOfCommandLine(const std::string& commandLine);

// Start-up with the user's session for one copy of the program. An entry that starts another
// copy counts as off: ticking the box points it at this one, and leaving it unticked leaves the
// other copy's entry alone.
class StartWithSystem {
public:
    StartWithSystem(AutoStartEntry& entry, std::string executablePath);

    bool IsOn();
    // Changes the entry only where it differs from on; false when the system refused.
    bool Set(bool on);
    std::string RefusedText() const { return entry_.RefusedText(); }

private:
    AutoStartEntry& entry_;
    std::string executablePath_;
};

}  // namespace tarbelo
