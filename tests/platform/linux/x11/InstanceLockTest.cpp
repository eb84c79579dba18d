/*
 * Checks that one instance per display holds a lock and that later starts find it and pass it
 * their request, using real lock files and Unix sockets in temporary folders. Acquire takes the
 * lock and opens the socket beside it; AskRunningToShow connects to that socket, and the holder
 * picks up what was sent with TakeRequests. An answer needs the holder to be doing so, which is
 * why tests that expect Shown run an Answering thread. That thread uses the lock by reference, so
 * it has to end before the lock is released.
 */
#include "InstanceLock.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>


#include "TempFolder.h"
#include "X11TestSession.h"

namespace tarbelo::x11 {
namespace {

using Status = InstanceLock::Status;
using Answer = InstanceLock::Answer;
using namespace std::chrono_literals;

// The screen number after the display is dropped, and "unix" counts as no host. Another host stays
// in the name, with its punctuation turned into underscores: "localhost:10.0" loses ".0" and gives
// localhost_10. Null and empty share the bare name.
TEST(InstanceLock, NamesOneLockPerDisplay) {
    const struct {
        const char* display;
        const char* name;
    } cases[] = {
        {":0", "tarbelo-0"},
        {":0.1", "tarbelo-0"},
        {"unix:0", "tarbelo-0"},
        {"unix:0.1", "tarbelo-0"},
        {":12", "tarbelo-12"},
        {"localhost:10.0", "tarbelo-localhost_10"},
        {"/tmp/launch-x/org.server:0", "tarbelo-_tmp_launch_x_org_server_0"},
        {"", "tarbelo"},
        {nullptr, "tarbelo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InstanceLock::NameForDisplay(c.display), c.name) << (c.display ? c.display : "null");
    }
}

TEST(InstanceLock, TheRuntimeFolderIsTheUsersOwnAndNeverOneOthersCanReach) {
    tarbelo::test::TempFolder tmp;
    const std::string root = tmp.Path().string();
    const std::string shared = root + "/tarbelo-" + std::to_string(getuid());
    const std::string cache = root + "/home/.cache/";
    EXPECT_EQ(InstanceLock::RuntimeFolder("/run/user/7", root, cache, nullptr), "/run/user/7");

    std::vector<InstanceLock::Refusal> refused;
    // Without a usable runtime folder, one named after the user's id is made under the temporary
    // root with mode 0700; the next call finds it there and accepts it.
    EXPECT_EQ(InstanceLock::RuntimeFolder(nullptr, root, cache, &refused), shared);
    struct stat info {};
    ASSERT_EQ(stat(shared.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(InstanceLock::RuntimeFolder("relative", root, cache, &refused), shared)
        << "a relative path is no runtime folder";

    // Open to others, or a link planted in its place that could point anywhere: a folder of
    // the user's own cache instead, the same at every start.
    char host[256] = {};
    // One byte less than the buffer, which starts as zeros, so that a host name cut short still
    // ends in a zero.
    gethostname(host, sizeof host - 1);
    const std::string own = cache + "tarbelo-" + host;
    chmod(shared.c_str(), 0755);
    EXPECT_EQ(InstanceLock::RuntimeFolder(nullptr, root, cache, &refused), own);
    std::filesystem::remove(shared);
    // The link leads to a folder the same user owns and is still refused, so the check has to look
    // at the link itself and not only at its target.
    std::filesystem::create_directory_symlink(root, shared);
    EXPECT_EQ(InstanceLock::RuntimeFolder(nullptr, root, cache, &refused), own);
    ASSERT_EQ(stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Neither is safe: none, and why.
    chmod(own.c_str(), 0777);
    EXPECT_EQ(InstanceLock::RuntimeFolder(nullptr, root, cache, &refused), std::nullopt);
    // Two entries, although earlier calls refused folders into the same vector: it holds only the
    // last call's refusals. An error of 0 means that no system call failed; the folder was turned
    // down for its state.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].path, shared);
    EXPECT_EQ(refused[0].error, 0);
    EXPECT_EQ(refused[1].path, own);
    EXPECT_EQ(refused[1].error, 0);
}

// The running instance, answering from a thread of its own as its event loop would.
class Answering {
public:
    // Waits at most 10 ms at a time so that stop_ is noticed soon after it is set. A timeout or a
    // failed poll simply goes round again.
    explicit Answering(InstanceLock& lock) : thread_([this, &lock] {
        while (!stop_) {
            pollfd readable{lock.FileDescriptor(), POLLIN, 0};
            if (poll(&readable, 1, 10) != 1) continue;
            for (const InstanceLock::Request request : lock.TakeRequests()) {
                ++(request == InstanceLock::Request::Toggle ? toggled_ : shown_);
            }
        }
    }) {}
    ~Answering() {
        stop_ = true;
        thread_.join();
    }
    int Shown() const { return shown_; }
    int Toggled() const { return toggled_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> shown_{0};
    std::atomic<int> toggled_{0};
    // Declared last because members are built in order: the thread starts at once and uses the
    // flag and the counters.
    std::thread thread_;
};

std::chrono::steady_clock::time_point In(std::chrono::milliseconds time) { return std::chrono::steady_clock::now() + time; }

TEST(InstanceLock, ALaterStartFindsTheFirstAndAsksItToShowItsPopup) {
    tarbelo::test::TempFolder folder;
    const std::string dir = folder.Path().string();
    InstanceLock::Result first = InstanceLock::Acquire(dir, "tarbelo-0");
    ASSERT_EQ(first.status, Status::First);
    EXPECT_FALSE(first.refusal);
    EXPECT_EQ(first.lock->TakeRequests().size(), 0u);

    InstanceLock::Result second = InstanceLock::Acquire(dir, "tarbelo-0");
    EXPECT_EQ(second.status, Status::AlreadyRunning);
    EXPECT_FALSE(second.lock);
    {
        Answering running(*first.lock);
        EXPECT_EQ(InstanceLock::AskRunningToShow(dir, "tarbelo-0", In(2000ms)), Answer::Shown);
        EXPECT_EQ(InstanceLock::AskRunningToShow(dir, "tarbelo-0", In(2000ms), InstanceLock::Request::Toggle),
                  Answer::Shown);
        EXPECT_EQ(InstanceLock::AskRunningToShow(dir, "tarbelo-0", In(2000ms)), Answer::Shown);
        // Answered before counted: the last count may come a moment after the answer.
        for (int wait = 0; wait < 1000 && running.Shown() + running.Toggled() < 3; ++wait) std::this_thread::sleep_for(1ms);
        EXPECT_EQ(running.Shown(), 2);
        EXPECT_EQ(running.Toggled(), 1);
    }
    // Another display is another session.
    EXPECT_EQ(InstanceLock::Acquire(dir, "tarbelo-1").status, Status::First);

    first.lock.reset();
    EXPECT_EQ(InstanceLock::AskRunningToShow(dir, "tarbelo-0", In(2000ms)), Answer::NoInstance)
        << "nobody listens any more";
    EXPECT_EQ(InstanceLock::Acquire(dir, "tarbelo-0").status, Status::First);
}

// A stopped instance takes no requests: every later start gives up at its deadline, also once
// the queue of waiting requests is full; and the requests that gave up show nothing later.
TEST(InstanceLock, AnInstanceThatDoesNotAnswerKeepsNoLaterStartWaitingPastItsTime) {
    tarbelo::test::TempFolder folder;
    const std::string dir = folder.Path().string();
    InstanceLock::Result stopped = InstanceLock::Acquire(dir, "tarbelo-0");
    ASSERT_EQ(stopped.status, Status::First);
    for (int start = 0; start < 12; ++start) {
        const auto began = std::chrono::steady_clock::now();
        auto ask = std::async(std::launch::async,
                              [&] { return InstanceLock::AskRunningToShow(dir, "tarbelo-0", In(100ms)); });
        ASSERT_EQ(ask.wait_for(2s), std::future_status::ready) << "start " << start << " still waits";
        EXPECT_EQ(ask.get(), Answer::NoAnswer) << start;
        EXPECT_LT(std::chrono::steady_clock::now() - began, 1s) << start;
    }
    EXPECT_EQ(stopped.lock->TakeRequests().size(), 0u);
}

// Only a whole known word counts, byte for byte.
TEST(InstanceLock, ARequestIsShowOrToggleAndNothingElse) {
    tarbelo::test::TempFolder folder;
    const std::string dir = folder.Path().string();
    InstanceLock::Result first = InstanceLock::Acquire(dir, "tarbelo-0");
    ASSERT_EQ(first.status, Status::First);
    // A word has to end in its newline with nothing after it, so two words sent together are no
    // request either. The length 6 is given because the string would otherwise end before its zero
    // byte.
    const struct {
        std::string sent;
        std::vector<InstanceLock::Request> taken;
    } cases[] = {
        {"show\n", {InstanceLock::Request::Show}},
        {"toggle\n", {InstanceLock::Request::Toggle}},
        {"show", {}},
        {"showX", {}},
        {"show\nX", {}},
        {"SHOW\n", {}},
        {"", {}},
        {std::string("show\n\0", 6), {}},
        {"toggl\n", {}},
        {"toggle\nshow\n", {}},
        {"toggle\nX", {}},
    };
    for (const auto& c : cases) {
        const int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = dir + "/tarbelo-0.socket";
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // The connection succeeds before anything accepts it, since the kernel queues it for the
        // listening socket; that lets one thread play both sides.
        ASSERT_EQ(connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (!c.sent.empty()) {
            ASSERT_EQ(send(peer, c.sent.data(), c.sent.size(), 0), static_cast<ssize_t>(c.sent.size()));
        }
        // The peer is still open, so TakeRequests cannot wait for the end of the stream to know
        // that a word is complete, and with nothing sent it has to return all the same.
        EXPECT_EQ(first.lock->TakeRequests(), c.taken) << "\"" << c.sent << "\"";
        close(peer);
    }
}

TEST(InstanceLock, AnInstanceThatWasKilledLeavesNothingStale) {
    tarbelo::test::TempFolder folder;
    const std::string dir = folder.Path().string();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child takes the lock, reports through the pipe and then sleeps in pause, so it never
    // runs on into the parent's checks. The read below blocks until that report, so the parent's
    // Acquire cannot come first.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock::Result held = InstanceLock::Acquire(dir, "tarbelo-0");
        const char status = held.status == Status::First ? 'y' : 'n';
        (void)!write(ready[1], &status, 1);
        pause();
        _exit(0);
    }
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'y');
    EXPECT_EQ(InstanceLock::Acquire(dir, "tarbelo-0").status, Status::AlreadyRunning);
    // SIGKILL leaves the child no chance to clean up. Waiting for it makes sure that the process
    // is gone, and its lock with it, before the lock is taken again.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    // Its socket file is still there; the next instance takes the lock and listens anew.
    EXPECT_TRUE(std::filesystem::exists(dir + "/tarbelo-0.socket"));
    InstanceLock::Result next = InstanceLock::Acquire(dir, "tarbelo-0");
    ASSERT_EQ(next.status, Status::First);
    Answering running(*next.lock);
    EXPECT_EQ(InstanceLock::AskRunningToShow(dir, "tarbelo-0", In(2000ms)), Answer::Shown);
}

TEST(InstanceLock, AFolderThatCannotHoldTheLockIsAFailureNotASecondInstance) {
    InstanceLock::Result result = InstanceLock::Acquire("/nonexistent/folder", "tarbelo-0");
    EXPECT_EQ(result.status, Status::Failed);
    ASSERT_TRUE(result.refusal);
    EXPECT_EQ(result.refusal->path, "/nonexistent/folder/tarbelo-0.lock");
    EXPECT_EQ(result.refusal->error, ENOENT);
}

// Something in the socket's place: the first instance keeps the lock and says why later starts
// cannot reach it; they find it running and are not let in beside it.
TEST(InstanceLock, ASocketThatCannotBeMadeKeepsTheLock) {
    tarbelo::test::TempFolder folder;
    const std::string dir = folder.Path().string();
    // A folder cannot be bound as a socket or unlinked like a stale socket file, so the instance
    // has to go on without one: its descriptor is -1 and TakeRequests returns nothing.
    std::filesystem::create_directory(dir + "/tarbelo-0.socket");
    InstanceLock::Result first = InstanceLock::Acquire(dir, "tarbelo-0");
    ASSERT_EQ(first.status, Status::First);
    EXPECT_EQ(first.lock->FileDescriptor(), -1);
    ASSERT_TRUE(first.refusal);
    EXPECT_EQ(first.refusal->path, dir + "/tarbelo-0.socket");
    EXPECT_EQ(first.lock->TakeRequests().size(), 0u);
    EXPECT_EQ(InstanceLock::Acquire(dir, "tarbelo-0").status, Status::AlreadyRunning);
    // NoInstance although the lock is held: the answer depends on reaching the socket, and nothing
    // listens there.
    EXPECT_EQ(InstanceLock::AskRunningToShow(dir, "tarbelo-0", In(100ms)), Answer::NoInstance);
    first.lock.reset();
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/tarbelo-0.socket")) << "left alone";
}

}  // namespace
}  // namespace tarbelo::x11
