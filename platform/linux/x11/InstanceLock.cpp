// The single-instance lock: flock on a file, a Unix socket for the later starts' requests.
#include "InstanceLock.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace tarbelo::x11 {

namespace {

using namespace std::chrono_literals;

// Five bytes travel: the sender leaves out the terminating zero, and the receiver compares the
// line end too.
constexpr char kShowRequest[] = "show\n";
// A running instance takes the lock before it listens: a later start retries meanwhile.
constexpr int kConnectTries = 20;
// With 20 tries, a later start gives up after about a second.
constexpr auto kConnectPause = 50ms;
// A requester that connects and says nothing is not waited for longer.
constexpr int kRequestTimeoutMs = 200;

std::string Describe(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// The path must fit with its terminating zero, hence >= and the extra byte copied; a longer one
// gives none rather than a cut path that names another file.
std::optional<sockaddr_un> SocketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

}  // namespace

std::optional<std::string> InstanceLock::RuntimeFolder(std::string* error) {
    return RuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), "/tmp", error);
}

// An absolute xdgRuntimeDir is taken as it is. Null, empty or relative, it gives way to a folder
// per user under tmpRoot, for uid 1000 "/tmp/tarbelo-1000", which has to pass the checks below.
std::optional<std::string> InstanceLock::RuntimeFolder(const char* xdgRuntimeDir, const std::string& tmpRoot,
                                                       std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (xdgRuntimeDir && xdgRuntimeDir[0] == '/') return std::string(xdgRuntimeDir);
    // A shared /tmp: the folder must be ours alone, or another user could take the lock.
    const std::string folder = tmpRoot + "/tarbelo-" + std::to_string(getuid());
    // An existing folder is the normal case after the first start; the checks below decide whether
    // it will do.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(Describe("cannot make", folder));
    struct stat info {};
    // lstat does not follow a symbolic link, so a link fails the folder test instead of being
    // judged by its target.
    if (lstat(folder.c_str(), &info) != 0) return fail(Describe("cannot read", folder));
    if (!S_ISDIR(info.st_mode)) return fail(folder + " is not a folder");
    if (info.st_uid != getuid()) return fail(folder + " belongs to another user");
    // Any permission bit for group or others refuses the folder: 0755 leaves 055, 0700 leaves
    // nothing.
    if (info.st_mode & 077) return fail(folder + " is open to other users");
    return folder;
}

// Gives each display its own lock name, usable as a file name: ":0.1" becomes "tarbelo-0",
// "host:10.0" becomes "tarbelo-host_10". The dot is sought after the last colon, so dots in a host
// name do not cut it short.
std::string InstanceLock::NameForDisplay(const char* display) {
    if (!display || !*display) return "tarbelo";
    std::string name(display);
    // The screen after the dot is the same display.
    if (const auto colon = name.rfind(':'); colon != std::string::npos) {
        if (const auto dot = name.find('.', colon); dot != std::string::npos) name.erase(dot);
        if (colon == 0) name.erase(0, 1);
    }
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain) c = '_';
    }
    return "tarbelo-" + name;
}

InstanceLock::Result InstanceLock::Acquire(const std::string& folder, const std::string& name) {
    Result result;
    const std::string lockPath = folder + "/" + name + ".lock";
    // The lock lasts as long as this open file, so the kernel drops it even after a crash. Without
    // O_CLOEXEC a program started from here would inherit the descriptor and could keep the lock
    // held.
    const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        result.error = Describe("cannot open", lockPath);
        return result;
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        // errno is put into words before close can change it; a lock held elsewhere is no error
        // and leaves the text empty.
        result.error = held ? "" : Describe("cannot lock", lockPath);
        result.status = held ? Status::AlreadyRunning : Status::Failed;
        close(lockFd);
        return result;
    }
    const std::string socketPath = folder + "/" + name + ".socket";
    const std::optional<sockaddr_un> address = SocketAddress(socketPath);
    // Non-blocking, so that the accept loop in TakeShowRequests ends when nobody is waiting.
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Whatever is at the path is left from an instance that ended: the lock says so.
    unlink(socketPath.c_str());
    if (!address || listener < 0 ||
        bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
        listen(listener, 8) != 0) {
        result.error = address ? Describe("cannot listen on", socketPath) : socketPath + ": too long";
        if (listener >= 0) close(listener);
        close(lockFd);
        return result;
    }
    result.status = Status::First;
    // From here the object owns both descriptors, and its destructor closes them.
    result.lock.reset(new InstanceLock(lockFd, listener, socketPath));
    return result;
}

// True means the whole request was handed to the socket, not that the pop-up was shown.
bool InstanceLock::AskRunningToShow(const std::string& folder, const std::string& name) {
    const std::optional<sockaddr_un> address = SocketAddress(folder + "/" + name + ".socket");
    if (!address) return false;
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0) {
            // Without MSG_NOSIGNAL, a peer that has already closed would end this process with
            // SIGPIPE.
            const bool sent = send(fd, kShowRequest, sizeof kShowRequest - 1, MSG_NOSIGNAL) ==
                              static_cast<ssize_t>(sizeof kShowRequest - 1);
            close(fd);
            return sent;
        }
        close(fd);
        std::this_thread::sleep_for(kConnectPause);
    }
    return false;
}

InstanceLock::~InstanceLock() {
    // The socket file goes while the lock is still held: after the release a new instance could
    // have bound its own at this path, and this would delete it.
    unlink(socketPath_.c_str());
    close(listener_);
    close(lockFd_);
}

// Empties the queue of waiting connections and returns how many sent a valid request, 0 when none.
// Each silent peer can hold the caller for kRequestTimeoutMs.
int InstanceLock::TakeShowRequests() {
    int requests = 0;
    for (;;) {
        const int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) break;
        ucred credentials{};
        socklen_t size = sizeof credentials;
        const bool sameUser =
            getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
        // One byte more than recv may fill, and zeroed, so strcmp finds an end.
        char request[sizeof kShowRequest] = {};
        pollfd readable{peer, POLLIN, 0};
        if (sameUser && poll(&readable, 1, kRequestTimeoutMs) == 1 &&
            recv(peer, request, sizeof request - 1, 0) == static_cast<ssize_t>(sizeof kShowRequest - 1) &&
            std::strcmp(request, kShowRequest) == 0) {
            ++requests;
        }
        close(peer);
    }
    return requests;
}

}  // namespace tarbelo::x11
