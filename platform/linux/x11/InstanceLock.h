// One running instance per user and display: a lock file held with flock (the kernel lets go
// when the process ends, so a crash leaves nothing stale) and a socket beside it on which a
// later start asks the running instance to show its pop-up.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tarbelo::x11 {

class InstanceLock {
public:
    // The folder of the lock: $XDG_RUNTIME_DIR, else tmpRoot/tarbelo-<uid>, made private to the
    // user. None, with the reason in error, when that folder is not the user's alone (another
    // owner, a link, open to others).
    static std::optional<std::string> RuntimeFolder(std::string* error = nullptr);
    static std::optional<std::string> RuntimeFolder(const char* xdgRuntimeDir, const std::string& tmpRoot,
                                                    std::string* error);
    // The lock's name for an X display: one instance per display (":0.1" shares ":0").
    static std::string NameForDisplay(const char* display);

    enum class Status { First, AlreadyRunning, Failed };
    struct Result {
        Status status = Status::Failed;
        std::unique_ptr<InstanceLock> lock;  // the first instance's, listening for later starts
        std::string error;                   // what failed, for Failed
    };
    static Result Acquire(const std::string& folder, const std::string& name);
    // A later start asks the running instance to show its pop-up; false when none listens.
    static bool AskRunningToShow(const std::string& folder, const std::string& name);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Readable when a later start has asked; give it to the event loop.
    int FileDescriptor() const { return listener_; }
    // Takes the waiting requests (from the same user only); how many asked for the pop-up.
    int TakeShowRequests();

private:
    InstanceLock(int lockFd, int listener, std::string socketPath)
        : lockFd_(lockFd), listener_(listener), socketPath_(std::move(socketPath)) {}
    int lockFd_;
    int listener_;
    std::string socketPath_;
};

}  // namespace tarbelo::x11
