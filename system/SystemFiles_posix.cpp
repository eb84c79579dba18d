#include "SystemFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Utf16.h"

namespace tarbelo::sys {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // close() can report a late write error, so the writer must see its result.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The folder that holds a file, as open() takes it: "." for a bare name, no separator at the end.
std::string FolderToOpen(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string TemporaryPathOf(const std::string& target) { return target + ".tmp"; }

// A stale file of the name goes first, so that O_EXCL makes sure the file written is a new
// one of ours and not, say, a link someone put there.
int CreateTemporary(const std::string& tempPath, mode_t mode) {
    if (::unlink(tempPath.c_str()) != 0 && errno != ENOENT) return -1;
    return ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Writes through a symbolic link rather than replacing the link with a file.
std::optional<std::string> ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

constexpr char32_t kReplacement = 0xFFFD;

// The units in the file's byte order, an odd last byte as U+FFFD; the shared conversion turns
// each lone surrogate into U+FFFD too.
std::string Utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    if (bytes.size() % 2 != 0) units.push_back(static_cast<char16_t>(kReplacement));
    return sys::Utf8FromUtf16(units);
}

// Each byte that does not start a well-formed UTF-8 sequence becomes U+FFFD.
std::string Utf16FromUtf8(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    const auto put = [&](char32_t u) {
        const auto hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0, min = 0;
        if (lead < 0x80)
            length = 1, c = lead;
        else if (lead >= 0xC2 && lead < 0xE0)
            length = 2, c = lead & 0x1F, min = 0x80;
        else if (lead >= 0xE0 && lead < 0xF0)
            length = 3, c = lead & 0x0F, min = 0x800;
        else if (lead >= 0xF0 && lead < 0xF5)
            length = 4, c = lead & 0x07, min = 0x10000;
        bool ok = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        ok = ok && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000);
        if (!ok) {
            put(kReplacement);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
        i += length;
    }
    return out;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // Without O_NONBLOCK a FIFO in the file's place would block the open for good; only a
    // regular file is read, anything else (a FIFO, a device, a folder) is unreadable.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::string();
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, const std::function<bool()>& beforeReplace) {
    const std::optional<std::string> resolved = ResolveTarget(path);
    if (!resolved) return false;
    const std::string& target = *resolved;

    struct stat st {};
    mode_t mode = 0666;
    bool keepMode = false;
    if (::stat(target.c_str(), &st) == 0) {
        // As root access() says yes to everything, so the owner's write bit is asked directly:
        // a file marked read-only must stay as it is.
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0) return false;
        mode = st.st_mode & 07777;
        keepMode = true;
    } else if (errno != ENOENT) {
        return false;
    }

    const std::string tempPath = TemporaryPathOf(target);
    Fd fd(CreateTemporary(tempPath, mode));
    if (fd.get() < 0) return false;

    bool ok = (!keepMode || ::fchmod(fd.get(), mode) == 0) && WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && (!beforeReplace || beforeReplace());
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }

    // The rename itself lives in the folder; without this a power cut may undo it. The new
    // contents are in place already, so a folder that cannot be synced is no failure.
    Fd folder(::open(FolderToOpen(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return true;
}

void RemoveReplaceLeftover(const std::string& path) {
    if (const std::optional<std::string> target = ResolveTarget(path)) ::unlink(TemporaryPathOf(*target).c_str());
}

std::string DecodeFileText(std::string_view bytes, FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Native:
        case FileEncoding::Utf8:
            return std::string(bytes);
        case FileEncoding::Utf16LE:
            return Utf8FromUtf16(bytes, false);
        case FileEncoding::Utf16BE:
            return Utf8FromUtf16(bytes, true);
    }
    return std::string(bytes);
}

std::optional<std::string> EncodeFileText(std::string_view utf8, FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Native:
        case FileEncoding::Utf8:
            return std::string(utf8);
        case FileEncoding::Utf16LE:
            return Utf16FromUtf8(utf8, false);
        case FileEncoding::Utf16BE:
            return Utf16FromUtf8(utf8, true);
    }
    return std::string(utf8);
}

std::string_view NativeLineEnd() { return "\n"; }

bool CanCreateFilesIn(const std::string& folder) {
    if (folder.empty()) return false;
    std::string probe = folder + (folder.back() == '/' ? "" : "/") + ".tarbelo-probe-XXXXXX";
    const Fd fd(::mkstemp(probe.data()));
    if (fd.get() < 0) return false;
    ::unlink(probe.c_str());
    return true;
}

std::string UserSettingsRoot() {
    // The XDG rule: a relative $XDG_CONFIG_HOME is to be ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string root;
    if (config && config[0] == '/') {
        root = config;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        root = home;
        if (root.back() != '/') root += '/';
        root += ".config";
    }
    if (!root.empty() && root.back() != '/') root += '/';
    return root;
}

std::string ExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

namespace {

// std::filesystem on POSIX only: on Windows it links iostreams and every locale into the image.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::optional<std::uintmax_t> FileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(PathOf(path), error);
    if (!error) return size;
    const auto status = std::filesystem::symlink_status(PathOf(path), error);
    if (status.type() == std::filesystem::file_type::not_found) return 0;
    return std::nullopt;
}

bool CreateFolders(const std::string& folder) {
    if (folder.empty()) return false;
    const std::filesystem::path path = PathOf(folder);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

std::string FullPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(PathOf(path), error);
    if (error) return path;
    const std::u8string out = full.u8string();
    return std::string(out.begin(), out.end());
}

}  // namespace tarbelo::sys
