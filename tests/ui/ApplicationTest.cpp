// The main block: one instance, title and help file, the window, the message loop.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Application.h"

namespace tarbelo {
namespace {

class FakeApp : public AppPlatform {
public:
    bool anotherInstance = false;
    bool failCreating = false;
    int exitCode = 0;
    std::vector<std::string> calls;

    bool AcquireSingleInstance(const std::string& name) override {
        calls.push_back("AcquireSingleInstance(" + name + ")");
        return !anotherInstance;
    }
    void ReleaseSingleInstance() override { calls.push_back("ReleaseSingleInstance"); }
    void SetTitle(const std::string& title) override { calls.push_back("SetTitle(" + title + ")"); }
    void CreateMainWindow() override {
        calls.push_back("CreateMainWindow");
        if (failCreating) throw std::runtime_error("no window");
    }
    int RunMessageLoop() override {
        calls.push_back("RunMessageLoop");
        return exitCode;
    }
};

TEST(Application_Run, FirstInstanceRunsTheWindowAndReleasesTheMutexAtTheEnd) {
    FakeApp app;
    app.exitCode = 3;
    EXPECT_EQ(RunApplication(app), 3);
    const std::vector<std::string> expected{
        "AcquireSingleInstance(TarbeloMutexChecker)",
        "SetTitle(\xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD)",  // タルベロ
        "CreateMainWindow",
        "RunMessageLoop",
        "ReleaseSingleInstance",
    };
    EXPECT_EQ(app.calls, expected);
}

TEST(Application_Run, SecondInstanceEndsSilentlyWithoutAWindow) {
    FakeApp app;
    app.anotherInstance = true;
    EXPECT_EQ(RunApplication(app), 0);
    EXPECT_EQ(app.calls, std::vector<std::string>{"AcquireSingleInstance(TarbeloMutexChecker)"});
}

TEST(Application_Run, MutexIsReleasedWhenTheWindowCannotBeCreated) {
    FakeApp app;
    app.failCreating = true;
    EXPECT_THROW(RunApplication(app), std::runtime_error);
    EXPECT_EQ(app.calls.back(), "ReleaseSingleInstance");
}

}  // namespace
}  // namespace tarbelo
