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

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "SystemFiles.h"

namespace tarbelo::x11 {

namespace {

constexpr std::string_view kShowRequest = "show\n";
constexpr std::string_view kToggleRequest = "toggle\n";
constexpr std::string_view kShownAnswer = "shown\n";
// A requester that connects and says nothing is not waited for longer.
constexpr int kRequestTimeoutMs = 200;

InstanceLock::Refusal Failure(const std::string& path, int error = errno) { return {path, error}; }

// The path must fit with its terminating zero, hence >= and the extra byte copied; a longer one
// gives none rather than a cut path that names another file.
std::optional<sockaddr_un> SocketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// A folder of the user's alone, made if missing; why not, otherwise.
std::optional<InstanceLock::Refusal> RefusalOfPrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Failure(folder);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) return Failure(folder);
    // A link planted in its place could point anywhere.
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) return Failure(folder, 0);
    return std::nullopt;
}

std::string HostName() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return "local";
    std::string name(host);
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name;
}

// The rest of the time until the deadline, for poll.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> InstanceLock::RuntimeFolder(std::vector<Refusal>* refused) {
    std::string privateRoot;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
        privateRoot = std::string(cache) + "/";
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        privateRoot = std::string(home) + "/.cache/";
    }
    return RuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), "/tmp", privateRoot, refused);
}

std::optional<std::string> InstanceLock::RuntimeFolder(const char* xdgRuntimeDir, const std::string& tmpRoot,
                                                       const std::string& privateRoot,
                                                       std::vector<Refusal>* refused) {
    if (xdgRuntimeDir && xdgRuntimeDir[0] == '/') return std::string(xdgRuntimeDir);
    std::vector<Refusal> why;
    // A shared /tmp: the folder must be ours alone, or another user could take the lock.
    const std::string shared = tmpRoot + "/tarbelo-" + std::to_string(getuid());
    std::optional<Refusal> refusal = RefusalOfPrivateFolder(shared);
    if (!refusal) return shared;
    why.push_back(*refusal);
    // Else one in the user's own folders, where nobody else can put anything. Per host, as a
    // home folder may be shared among machines.
    if (!privateRoot.empty()) {
        const std::string own = privateRoot + "tarbelo-" + HostName();
        if (!sys::CreateFolders(privateRoot)) {
            why.push_back(Failure(privateRoot, EACCES));
        } else if (refusal = RefusalOfPrivateFolder(own); !refusal) {
            return own;
        } else {
            why.push_back(*refusal);
        }
    }
    if (refused) *refused = std::move(why);
    return std::nullopt;
}

std::string InstanceLock::NameForDisplay(const char* display) {
    if (!display || !*display) return "tarbelo";
    std::string name(display);
    // The screen after the dot is the same display; "unix:" names the local one as ":" does.
    if (const auto colon = name.rfind(':'); colon != std::string::npos) {
        if (const auto dot = name.find('.', colon); dot != std::string::npos) name.erase(dot);
        if (name.compare(0, colon, "unix") == 0) name.erase(0, colon);
        if (name.front() == ':') name.erase(0, 1);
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
    const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        result.refusal = Failure(lockPath);
        return result;
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (!held) result.refusal = Failure(lockPath);
        result.status = held ? Status::AlreadyRunning : Status::Failed;
        close(lockFd);
        return result;
    }
    const std::string socketPath = folder + "/" + name + ".socket";
    const std::optional<sockaddr_un> address = SocketAddress(socketPath);
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Whatever is at the path is left from an instance that ended: the lock says so.
    unlink(socketPath.c_str());
    if (!address || listener < 0 ||
        bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
        listen(listener, 8) != 0) {
        // Still the first instance: the lock stays, later starts find it and are told.
        result.refusal = Failure(socketPath, address ? errno : ENAMETOOLONG);
        if (listener >= 0) close(listener);
        listener = -1;
    }
    result.status = Status::First;
    result.lock.reset(new InstanceLock(lockFd, listener, socketPath));
    return result;
}

InstanceLock::Answer InstanceLock::AskRunningToShow(const std::string& folder, const std::string& name,
                                                    std::chrono::steady_clock::time_point deadline, Request request) {
    const std::string_view word = request == Request::Toggle ? kToggleRequest : kShowRequest;
    const std::optional<sockaddr_un> address = SocketAddress(folder + "/" + name + ".socket");
    if (!address) return Answer::NoInstance;
    // Never blocking: the queue of an instance that takes nothing fills up, and a blocking
    // connect would then wait for good.
    const Socket fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) return Answer::NoInstance;
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
        return errno == EAGAIN ? Answer::NoAnswer : Answer::NoInstance;
    }
    if (send(fd.get(), word.data(), word.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(word.size())) {
        return Answer::NoAnswer;
    }
    std::string answer;
    while (answer.size() < kShownAnswer.size()) {
        pollfd readable{fd.get(), POLLIN, 0};
        const int ready = poll(&readable, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return Answer::NoAnswer;
        char buffer[16];
        const ssize_t n = recv(fd.get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Closed without an answer: an instance that is ending.
        if (n <= 0) return Answer::NoInstance;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    return answer == kShownAnswer ? Answer::Shown : Answer::NoAnswer;
}

InstanceLock::~InstanceLock() {
    if (listener_ >= 0) {
        unlink(socketPath_.c_str());
        close(listener_);
    }
    close(lockFd_);
}

std::vector<InstanceLock::Request> InstanceLock::TakeRequests() {
    std::vector<Request> requests;
    if (listener_ < 0) return requests;
    for (;;) {
        const Socket peer(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        if (peer.get() < 0) break;
        ucred credentials{};
        socklen_t size = sizeof credentials;
        const bool sameUser =
            getsockopt(peer.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
        // The whole request and nothing more: one byte over the longest word is no request.
        char buffer[kToggleRequest.size() + 1] = {};
        pollfd readable{peer.get(), POLLIN, 0};
        if (!sameUser || poll(&readable, 1, kRequestTimeoutMs) != 1) continue;
        const ssize_t n = recv(peer.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        const std::string_view request(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
        if (request != kShowRequest && request != kToggleRequest) continue;
        // Counted only for a requester still waiting: one that gave up is told nothing.
        if (send(peer.get(), kShownAnswer.data(), kShownAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
            static_cast<ssize_t>(kShownAnswer.size())) {
            requests.push_back(request == kToggleRequest ? Request::Toggle : Request::Show);
        }
    }
    return requests;
}

}  // namespace tarbelo::x11
