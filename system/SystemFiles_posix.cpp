#include "SystemFiles.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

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

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes the new name fresh with O_EXCL, so a file left by a crashed save is never reused.
int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& tempPath) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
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

// badStep bytes of a malformed or cut sequence become one replacement character.
std::string Transcode(std::string_view in, const char* to, const char* from, std::string_view replacement,
                      std::size_t badStep) {
    const iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    std::vector<char> buffer(4096);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer.data();
        std::size_t dstLeft = buffer.size();
        const std::size_t rc = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer.data(), buffer.size() - dstLeft);
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        out += replacement;
        const std::size_t step = std::min(srcLeft, badStep);
        src += step;
        srcLeft -= step;
    }
    ::iconv_close(cd);
    return out;
}


}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::string();
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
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

bool ReplaceFileContents(const std::string& path, std::string_view bytes,
                         const std::function<bool()>& beforeReplace) {
    const std::optional<std::string> resolved = ResolveTarget(path);
    if (!resolved) return false;
    const std::string& target = *resolved;

    struct stat st {};
    mode_t mode = 0666;
    bool keepMode = false;
    if (::stat(target.c_str(), &st) == 0) {
        // As root access() says yes to everything, so the owner's write bit is asked directly:
        // a file marked read-only must stay as it is.
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0)
            return false;
        mode = st.st_mode & 07777;
        keepMode = true;
    } else if (errno != ENOENT) {
        return false;
    }

    std::string tempPath;
    Fd fd(CreateTemporaryBeside(target, mode, tempPath));
    if (fd.get() < 0) return false;

    bool ok = (!keepMode || ::fchmod(fd.get(), mode) == 0) && WriteAll(fd.get(), bytes) &&
              ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && (!beforeReplace || beforeReplace());
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }

    // The rename itself lives in the folder; without this a power cut may undo it. The new
    // contents are in place already, so a folder that cannot be synced is no failure.
    Fd folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return true;
}

std::string DecodeFileText(std::string_view bytes, FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Native:
        case FileEncoding::Utf8:
            return std::string(bytes);
        case FileEncoding::Utf16LE:
            return Transcode(bytes, "UTF-8", "UTF-16LE", "\xEF\xBF\xBD", 2);
        case FileEncoding::Utf16BE:
            return Transcode(bytes, "UTF-8", "UTF-16BE", "\xEF\xBF\xBD", 2);
    }
    return std::string(bytes);
}

std::optional<std::string> EncodeFileText(std::string_view utf8, FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Native:
        case FileEncoding::Utf8:
            return std::string(utf8);
        case FileEncoding::Utf16LE:
            return Transcode(utf8, "UTF-16LE", "UTF-8", std::string_view("\xFD\xFF", 2), 1);
        case FileEncoding::Utf16BE:
            return Transcode(utf8, "UTF-16BE", "UTF-8", std::string_view("\xFF\xFD", 2), 1);
    }
    return std::string(utf8);
}

std::string_view NativeLineEnd() { return "\n"; }

std::string ExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace tarbelo::sys
