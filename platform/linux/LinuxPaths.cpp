/*
 * Builds the per-user settings folder and keeps the session's autostart entry. Write takes the
 * program out of a command line, refuses what the entry cannot hold, and saves text whose Exec
 * value QuotedExec has escaped; Read loads that text and undoes the escaping in the reverse order.
 * The two directions must stay exact opposites, or a path with special characters would come back
 * changed.
 */
#include "LinuxPaths.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "ExternalNames.h"
#include "SystemFiles.h"

namespace tarbelo {

namespace {

constexpr char kAutostartFile[] = "tarbelo.desktop";

// The Exec key's quoting: inside quotes ", `, $ and \ take a backslash, and the value's own
// escaping doubles every backslash; % is doubled as a field code.
std::string QuotedExec(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '\\') {
            // Four backslashes for one: the value's own escapes halve them to two, the quoting
            // halves those to one.
            quoted += "\\\\\\\\";
        } else if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
            quoted += c;
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

std::string UserSettingsFolder() {
    const std::string root = sys::UserSettingsRoot();
    // An empty root stays empty instead of becoming a folder relative to the working directory.
    return root.empty() ? root : root + names::kUserSettingsFolderXdg + "/";
}

std::string XdgAutoStartEntry::Path() const { return configRoot_ + "autostart/" + kAutostartFile; }

std::string AutostartEntryText(const std::string& executablePath) {
    return std::string(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Tarbelo\n"
               "Name[ja]=") +
           names::kApplicationTitle + "\n" + "Exec=" + QuotedExec(executablePath) + "\n" +
           "Icon=tarbelo\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> ProgramOfEntry(const std::string& entryText) {
    const std::string key = "\nExec=";
    const std::size_t at = ("\n" + entryText).find(key);
    if (at == std::string::npos) return std::nullopt;
    // The search text has one extra line break in front, so that an Exec on the first line is
    // found too; the 1 takes it off again. For an entry that begins with "Exec=", at is 0 and the
    // value starts at 0 + 6 - 1 = 5.
    const std::size_t start = at + key.size() - 1;
    const std::string value = entryText.substr(start, entryText.find('\n', start) - start);
    // The value's own escapes first, then the Exec key's quoting of the first argument.
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            unescaped += value[i];
        }
    }
    std::string program;
    const bool quoted = !unescaped.empty() && unescaped[0] == '"';
    for (std::size_t i = quoted ? 1 : 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        // The first argument ends at the closing quote, or at the first space when unquoted;
        // whatever follows is dropped.
        if (quoted && c == '"') break;
        if (!quoted && c == ' ') break;
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            program += unescaped[++i];
        } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
            program += '%';
            ++i;
        } else {
            program += c;
        }
    }
    return program;
}

std::optional<std::string> XdgAutoStartEntry::Read() {
    const std::optional<std::string> entry = sys::ReadWholeFile(Path());
    if (!entry || entry->empty() || entry->find("\nHidden=true") != std::string::npos) return std::nullopt;
    const std::optional<std::string> program = ProgramOfEntry(*entry);
    if (!program) return std::nullopt;
    return StartCommandLine(*program);
}

bool XdgAutoStartEntry::Write(const std::string& commandLine) {
    const std::string program = ProgramOfCommandLine(commandLine);
    // A line break would end the entry's Exec line; such a path cannot be started from it.
    if (program.empty() || program.find_first_of("\r\n") != std::string::npos) return false;
    // Without a root the path would be relative; the folder has to exist before the file is put in
    // it.
    if (configRoot_.empty() || !sys::CreateFolders(configRoot_ + "autostart")) return false;
    return sys::ReplaceFileContents(Path(), AutostartEntryText(program));
}

std::string XdgAutoStartEntry::RefusedText() const {
    return Path() + names::text::kCannotWrite + names::text::kFullStop;
}

// An entry that is already gone counts as removed, so a second call succeeds too.
bool XdgAutoStartEntry::Remove() { return ::unlink(Path().c_str()) == 0 || errno == ENOENT; }

}  // namespace tarbelo
