#include "LinuxPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "ExternalNames.h"
#include "IniFile.h"
#include "SystemFiles.h"

namespace tarbelo {

namespace {

constexpr char kProgramFolder[] = "tarbelo";
constexpr char kAutostartFile[] = "tarbelo.desktop";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// mkdir -p; true when the folder exists afterwards.
bool MakeFolders(const std::string& path, mode_t mode) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether a file can be made in the folder: tried, as permission bits say nothing for root or
// for read-only and virtual file systems.
bool CanCreateFileIn(const std::string& folder) {
    std::string probe = folder + ".tarbelo-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The Exec key's quoting: inside quotes ", `, $ and \ take a backslash, and the value's own
// escaping doubles every backslash; % is doubled as a field code.
std::string QuotedExec(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '\\') {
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

UserFolders UserFolders::FromEnvironment() { return UserFolders{Env("HOME"), Env("XDG_CONFIG_HOME")}; }

std::string ConfigHome(const UserFolders& folders) {
    if (!folders.configHome.empty() && folders.configHome[0] == '/') return WithoutTrailingSlash(folders.configHome);
    return WithoutTrailingSlash(folders.home) + "/.config";
}

std::string LinuxIniFileName(const std::string& executablePath, const UserFolders& folders) {
    const std::string besideProgram = IniFileName(executablePath);
    const std::string folder = sys::FolderOf(executablePath);
    if (!folder.empty() && CanCreateFileIn(folder)) return besideProgram;
    const std::string own = ConfigHome(folders) + "/" + kProgramFolder;
    // A folder that cannot be made is reported by the first write, with the path.
    MakeFolders(own, 0700);
    return own + "/" + kProgramFolder + names::kIniExtension;
}

std::string XdgAutoStartEntry::Path() const { return ConfigHome(folders_) + "/autostart/" + kAutostartFile; }

std::string AutostartEntryText(const std::string& executablePath) {
    return std::string("[Desktop Entry]\n"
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
    const std::string folder = ConfigHome(folders_) + "/autostart";
    if (!MakeFolders(folder, 0755)) return false;
    return sys::ReplaceFileContents(Path(), AutostartEntryText(program));
}

std::string XdgAutoStartEntry::RefusedText() const {
    return Path() + names::text::kCannotWrite + names::text::kFullStop;
}

bool XdgAutoStartEntry::Remove() { return ::unlink(Path().c_str()) == 0 || errno == ENOENT; }

}  // namespace tarbelo
