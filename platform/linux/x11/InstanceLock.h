// One running instance per user and display: a lock file held with flock (the kernel lets go
// when the process ends, so a crash leaves nothing stale) and a socket beside it on which a
// later start asks the running instance to show its pop-up, and waits for its answer.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarbelo::x11 {

class InstanceLock {
public:
    // Why a folder or file cannot serve: a system error, or a folder that is not the user's alone.
    struct Refusal {
        std::string path;
        int error = 0;  // errno; 0 for a folder of another owner, a link, or one open to others
    };

    // The folder of the lock: $XDG_RUNTIME_DIR, else tmpRoot/tarbelo-<uid>, made private to the
    // user; where that one is not the user's alone, privateRoot/tarbelo-<host> (the user's cache
    // folder, with a separator at the end). None when neither is safe; refused says why.
    static std::optional<std::string> RuntimeFolder(std::vector<Refusal>* refused = nullptr);
    static std::optional<std::string> RuntimeFolder(const char* xdgRuntimeDir, const std::string& tmpRoot,
                                                    const std::string& privateRoot, std::vector<Refusal>* refused);
    // The lock's name for an X display: one instance per display (":0.1" and "unix:0" share ":0").
    static std::string NameForDisplay(const char* display);

    enum class Status { First, AlreadyRunning, Failed };
    struct Result {
        Status status = Status::Failed;
        // The first instance's. It listens for later starts unless refusal says why it cannot;
        // the lock is held even then, so that later starts do not run beside it.
        std::unique_ptr<InstanceLock> lock;
        // Failed: the lock file's; First: the socket's, when later starts cannot reach it.
        std::optional<Refusal> refusal;
    };
    static Result Acquire(const std::string& folder, const std::string& name);

    // What a later start asks: to show the pop-up (a plain start), or to show or hide it as the
    // hot key does (--toggle, for a desktop shortcut).
    enum class Request { Show, Toggle };
    enum class Answer {
        Shown,       // the running instance did as asked
        NoInstance,  // nobody listens: none runs, or it is still starting or already ending
        NoAnswer,    // one listens but did not answer by the deadline (stopped, or blocked)
    };
    // A later start asks the running instance and waits up to the deadline.
    static Answer AskRunningToShow(const std::string& folder, const std::string& name,
                                   std::chrono::steady_clock::time_point deadline, Request request = Request::Show);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Readable when a later start has asked; give it to the event loop. -1 when not listening.
    int FileDescriptor() const { return listener_; }
    // Takes the waiting requests (from the same user only, each exactly one known word) and
    // answers each; those whose requester still waits, in the order they came.
    std::vector<Request> TakeRequests();

private:
    InstanceLock(int lockFd, int listener, std::string socketPath)
        : lockFd_(lockFd), listener_(listener), socketPath_(std::move(socketPath)) {}
    int lockFd_;
    int listener_;
    std::string socketPath_;
};

}  // namespace tarbelo::x11
