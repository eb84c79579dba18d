/*
 * Checks how a second start finds the running instance: a lock file and a socket in the user's
 * runtime folder, both named after the display. Acquire decides between first, already running and
 * failed, and AskRunningToShow leaves requests that the holder collects with TakeShowRequests. The
 * tests use a temporary folder, so they need no X server and do not disturb an instance that is
 * really running.
 */
#include "InstanceLock.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TempFolder.h"
#include "X11TestSession.h"

namespace tarbelo::x11 {
namespace {

using Status = InstanceLock::Status;

// The screen number after the display is dropped, so :0 and :0.1 share a lock. Other characters
// that are awkward in a file name become underscores, while a leading colon just goes. An empty or
// null display gives the bare name.
TEST(InstanceLock, NamesOneLockPerDisplay) {
    const struct {
        const char* display;
        const char* name;
    } cases[] = {
        {":0", "tarbelo-0"},
        {":0.1", "tarbelo-0"},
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
    const std::string own = root + "/tarbelo-" + std::to_string(getuid());
    EXPECT_EQ(InstanceLock::RuntimeFolder("/run/user/7", root, nullptr), "/run/user/7");

    std::string error;
    EXPECT_EQ(InstanceLock::RuntimeFolder(nullptr, root, &error), own) << error;
    struct stat info {};
    ASSERT_EQ(stat(own.c_str(), &info), 0);
    // The mask strips the file type from st_mode, leaving the permissions: all for the owner, none
    // for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(InstanceLock::RuntimeFolder("relative", root, &error), own) << "a relative path is no runtime folder";

    chmod(own.c_str(), 0755);
    EXPECT_EQ(InstanceLock::RuntimeFolder(nullptr, root, &error), std::nullopt);
    EXPECT_NE(error.find("open to other users"), std::string::npos) << error;
    // A link planted in its place could point anywhere.
    std::filesystem::remove(own);
    // The link leads to a real folder of the same user, so a check that followed links would
    // accept it. Only looking at the link itself gives the refusal expected here.
    std::filesystem::create_directory_symlink(root, own);
    EXPECT_EQ(InstanceLock::RuntimeFolder(nullptr, root, &error), std::nullopt);
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
}

TEST(InstanceLock, ALaterStartFindsTheFirstAndAsksItToShowItsPopup) {
    tarbelo::test::TempFolder folder;
    const std::string dir = folder.Path().string();
    InstanceLock::Result first = InstanceLock::Acquire(dir, "tarbelo-0");
    ASSERT_EQ(first.status, Status::First) << first.error;
    EXPECT_EQ(first.lock->TakeShowRequests(), 0);

    InstanceLock::Result second = InstanceLock::Acquire(dir, "tarbelo-0");
    EXPECT_EQ(second.status, Status::AlreadyRunning);
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(InstanceLock::AskRunningToShow(dir, "tarbelo-0"));
    EXPECT_TRUE(InstanceLock::AskRunningToShow(dir, "tarbelo-0"));
    // Requests are counted, not merged: two were sent, so two are taken in one call.
    EXPECT_EQ(first.lock->TakeShowRequests(), 2);
    // Another display is another session.
    EXPECT_EQ(InstanceLock::Acquire(dir, "tarbelo-1").status, Status::First);

    first.lock.reset();
    EXPECT_FALSE(InstanceLock::AskRunningToShow(dir, "tarbelo-0")) << "nobody listens any more";
    EXPECT_EQ(InstanceLock::Acquire(dir, "tarbelo-0").status, Status::First);
}

TEST(InstanceLock, AnInstanceThatWasKilledLeavesNothingStale) {
    tarbelo::test::TempFolder folder;
    const std::string dir = folder.Path().string();
    // The child reports through the pipe once it has tried for the lock. Without that the parent
    // could ask too early and become the first itself.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock::Result held = InstanceLock::Acquire(dir, "tarbelo-0");
        const char status = held.status == Status::First ? 'y' : 'n';
        (void)!write(ready[1], &status, 1);
        // The child must never return into GoogleTest, or the remaining tests would run twice. It
        // sleeps here, holding the lock, until it is killed.
        pause();
        _exit(0);
    }
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'y');
    EXPECT_EQ(InstanceLock::Acquire(dir, "tarbelo-0").status, Status::AlreadyRunning);
    // SIGKILL lets no destructor run, so only the kernel releases what the child held. Waiting for
    // its end makes sure that this has happened before the lock is tried again.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    // Its socket file is still there; the next instance takes the lock and listens anew.
    EXPECT_TRUE(std::filesystem::exists(dir + "/tarbelo-0.socket"));
    InstanceLock::Result next = InstanceLock::Acquire(dir, "tarbelo-0");
    ASSERT_EQ(next.status, Status::First) << next.error;
    EXPECT_TRUE(InstanceLock::AskRunningToShow(dir, "tarbelo-0"));
    EXPECT_EQ(next.lock->TakeShowRequests(), 1);
}

TEST(InstanceLock, AFolderThatCannotHoldTheLockIsAFailureNotASecondInstance) {
    InstanceLock::Result result = InstanceLock::Acquire("/nonexistent/folder", "tarbelo-0");
    // Failed has to differ from AlreadyRunning, or a start that cannot create its lock would quit
    // silently in favour of an instance that does not exist.
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_NE(result.error.find("/nonexistent/folder/tarbelo-0.lock"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace tarbelo::x11
