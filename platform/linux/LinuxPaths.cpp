#include "LinuxPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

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

bool IsPortableCopyFolder(const std::string& folder) {
    for (const std::string_view system : {"/usr/", "/opt/"}) {
        if (folder.compare(0, system.size(), system) == 0) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           ::access(folder.c_str(), W_OK) == 0;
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

namespace {

// A key's raw value in the [Desktop Entry] group; blanks around "=" do not count.
std::optional<std::string> EntryValue(const std::string& entryText, std::string_view key) {
    bool inGroup = false;
    std::size_t start = 0;
    while (start < entryText.size()) {
        std::size_t end = entryText.find('\n', start);
        if (end == std::string::npos) end = entryText.size();
        std::string_view line(entryText.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup || line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() != '=') continue;
        line.remove_prefix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        return std::string(line);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ProgramOfEntry(const std::string& entryText) {
    const std::optional<std::string> value = EntryValue(entryText, "Exec");
    if (!value) return std::nullopt;
    // The string type's escapes first (\s \n \t \r \\), then the Exec key's quoting of the
    // first argument, in which \ takes ", `, $ and \ literally.
    std::string unescaped;
    for (std::size_t i = 0; i < value->size(); ++i) {
        const char c = (*value)[i];
        if (c == '\\' && i + 1 < value->size()) {
            const char next = (*value)[++i];
            unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            unescaped += c;
        }
    }
    std::string program;
    const bool quoted = !unescaped.empty() && unescaped[0] == '"';
    for (std::size_t i = quoted ? 1 : 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted && c == '"') break;
        if (!quoted && (c == ' ' || c == '\t')) break;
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
    if (!entry || entry->empty()) return std::nullopt;
    // Turned off by the user, either way the desktops know.
    if (EntryValue(*entry, "Hidden") == "true" || EntryValue(*entry, "X-GNOME-Autostart-enabled") == "false") {
        return std::nullopt;
    }
    const std::optional<std::string> program = ProgramOfEntry(*entry);
    if (!program) return std::nullopt;
    // The portable reading takes a quoted line up to its first inner quote and a bare one whole.
    return program->find('"') == std::string::npos ? StartCommandLine(*program) : *program;
}

bool XdgAutoStartEntry::Write(const std::string& commandLine) {
    // StartCommandLine's form, one quoted path: whatever lies between the outer quotes, a quote
    // of the path's own included.
    const bool onePath = commandLine.size() >= 2 && commandLine.front() == '"' && commandLine.back() == '"';
    const std::string program =
        onePath ? commandLine.substr(1, commandLine.size() - 2) : ProgramOfCommandLine(commandLine);
    // A line break would end the entry's Exec line; such a path cannot be started from it.
    if (program.empty() || program.find_first_of("\r\n") != std::string::npos) return false;
    if (configRoot_.empty() || !sys::CreateFolders(configRoot_ + "autostart")) return false;
    return sys::ReplaceFileContents(Path(), AutostartEntryText(program));
}

std::string XdgAutoStartEntry::RefusedText() const {
    return Path() + names::text::kCannotWrite + names::text::kFullStop;
}

// An entry that is already gone counts as removed, so a second call succeeds too.
bool XdgAutoStartEntry::Remove() { return ::unlink(Path().c_str()) == 0 || errno == ENOENT; }

}  // namespace tarbelo
