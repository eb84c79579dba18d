// The composition root: one instance, the parts made in their order and torn down the other
// way round, the window logic started on them, the message loop.
#include "Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakePlatform.h"

namespace tarbelo {
namespace {

using Trail = std::vector<std::string>;
// Negative on purpose: UsedUp counts down only positive numbers, so this value never reaches the 0
// that means success.
constexpr int kNever = -1;

// A fake part that says when it goes.
class Logged final : public test::FakePlatform {
public:
    // The trail is held by reference and written to by the destructor, so it must outlive the
    // part. The front end owns it and is declared before the application in each test.
    Logged(Trail& trail, std::string name) : trail_(trail), name_(std::move(name)) {}
    ~Logged() override { trail_.push_back("~" + name_); }

private:
    Trail& trail_;
    std::string name_;
};

// Stands in for the platform: it logs most of the calls it gets, in order, and hands out fakes
// that log their own end. The raw pointers to the parts do not own them. They dangle once the
// application is gone, so the tests that follow them keep an Application in scope instead of
// calling RunApplication.
class FakeFrontEnd final : public FrontEnd {
public:
    // How many acquires are refused (another instance holds the name), and how many asks go
    // unanswered before that instance answers; kNever for always.
    int refusedAcquires = 0;
    int unansweredAsks = kNever;
    // The sum of all waits asked for, so a test can check the time without spending it.
    std::chrono::milliseconds waited{0};
    bool failMakingPopup = false;
    int exitCode = 0;
    Trail log;
    test::FakePlatform* system = nullptr;
    test::FakePlatform* dialogs = nullptr;
    std::optional<std::string> autoStartCommand;  // a log-on entry, when the platform has one
    test::FakePlatform* popup = nullptr;
    // The receiver that the application passes to the popup; tests call it to play the user's
    // part.
    PopupEvents* events = nullptr;

    // True means that the name was free and is now held. It succeeds once refusedAcquires has been
    // counted down to 0.
    bool AcquireSingleInstance(const std::string& name) override {
        log.push_back("AcquireSingleInstance(" + name + ")");
        return UsedUp(refusedAcquires);
    }
    void ReleaseSingleInstance() override { log.push_back("ReleaseSingleInstance"); }
    bool AskRunningInstanceToShow() override {
        log.push_back("AskRunningInstanceToShow");
        return UsedUp(unansweredAsks);
    }
    void Wait(std::chrono::milliseconds time) override { waited += time; }
    std::unique_ptr<SettingsStore> MakeSettingsStore() override {
        log.push_back("MakeSettingsStore");
        return std::make_unique<NullSettingsStore>();
    }
    std::unique_ptr<MenuSystem> MakeMenus() override { return Make<MenuSystem>("menus"); }
    std::unique_ptr<TrayShell> MakeTrayShell(TrayIconRegistry&, ErrorReport&) override {
        return Make<TrayShell>("tray");
    }
    std::unique_ptr<PopupView> MakePopup(const std::string& title, PopupEvents& popupEvents) override {
        // Thrown before anything is logged or made, so that the trail ends with the parts that
        // already existed: the menus and the tray.
        if (failMakingPopup) throw std::runtime_error("no window");
        events = &popupEvents;
        auto made = std::make_unique<Logged>(log, "popup");
        log.push_back("make popup " + title);
        popup = made.get();
        return made;
    }
    std::unique_ptr<WindowSystem> MakeWindowSystem() override {
        auto made = std::make_unique<Logged>(log, "system");
        log.push_back("make system");
        system = made.get();
        return made;
    }
    std::unique_ptr<Dialogs> MakeDialogs() override {
        auto made = std::make_unique<Logged>(log, "dialogs");
        log.push_back("make dialogs");
        dialogs = made.get();
        return made;
    }
    std::unique_ptr<AutoStartEntry> MakeAutoStartEntry() override {
        // No entry at all is how a platform without log-on start is told from one with an entry.
        if (!autoStartCommand) return nullptr;
        auto entry = std::make_unique<test::FakeEntry>();
        entry->command = autoStartCommand;
        return entry;
    }
    std::string ExecutablePath() override { return "C:\\Apps\\tarbelo.exe"; }
    int RunMessageLoop() override {
        log.push_back("RunMessageLoop");
        // Start-up is done: the hot key is registered on the window system made for it.
        if (system) log.push_back(system->registeredHotKey ? "hot key registered" : "no hot key");
        return exitCode;
    }

private:
    // A count of 2 gives false, false and then true, and true from then on. The count is changed
    // in place, so each field keeps its own progress.
    static bool UsedUp(int& count) {
        if (count == 0) return true;
        if (count > 0) --count;
        return false;
    }

    template <typename Part>
    std::unique_ptr<Part> Make(const std::string& name) {
        log.push_back("make " + name);
        // The part's own name is the first word only; a name without a space is taken whole,
        // because find then returns npos and substr runs to the end.
        return std::make_unique<Logged>(log, name.substr(0, name.find(' ')));
    }
};

TEST(Application, TheFirstInstanceMakesThePartsInOrderRunsAndTearsThemDownTheOtherWayRound) {
    FakeFrontEnd frontEnd;
    frontEnd.exitCode = 3;
    EXPECT_EQ(RunApplication(frontEnd), 3);
    // The parts go in the reverse of the order they were made, so a part may use those before it
    // to its last moment, and the name is let go only after all of them. The settings store shows
    // up only when made, since NullSettingsStore is not a Logged part; the log-on entry is not
    // logged at all.
    const Trail expected{
        "AcquireSingleInstance(TarbeloMutexChecker)",
        "MakeSettingsStore",
        "make menus",
        "make tray",
        "make popup \xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD",  // タルベロ
        "make system",
        "make dialogs",
        "RunMessageLoop",
        "hot key registered",
        "~dialogs",
        "~system",
        "~popup",
        "~tray",
        "~menus",
        "ReleaseSingleInstance",
    };
    EXPECT_EQ(frontEnd.log, expected);
}

TEST(Application, ThePopupsEventsReachTheController) {
    FakeFrontEnd frontEnd;
    {
        Application application(frontEnd);
        application.Start();
        // Start must have made the popup by now; the next line follows this pointer.
        ASSERT_NE(frontEnd.events, nullptr);
        frontEnd.events->OnMenuCommand(MenuCommand::Exit);
        EXPECT_TRUE(frontEnd.system->ended);
    }
}

TEST(Application, TheFrontEndsLogOnEntryReachesTheConfigurationDialog) {
    for (const bool hasEntry : {false, true}) {
        FakeFrontEnd frontEnd;
        if (hasEntry) frontEnd.autoStartCommand = "\"C:\\Apps\\tarbelo.exe\"";
        // Declared after the front end and so destroyed first, while the trail its parts write to
        // still exists.
        Application application(frontEnd);
        application.Start();
        frontEnd.events->OnMenuCommand(MenuCommand::Config);
        ASSERT_TRUE(frontEnd.dialogs->configShown);
        // The tick comes from the entry itself: one that holds a command shows as start with the
        // system, and a missing entry as off.
        EXPECT_EQ(frontEnd.dialogs->configShown->startWithSystem, hasEntry);
    }
}

// The first ask is answered, so there is no wait and the exit code is 0. Nothing is released,
// because this start never held the name.
TEST(Application, ASecondStartAsksTheRunningInstanceToShowAndEndsWithoutParts) {
    FakeFrontEnd frontEnd;
    frontEnd.refusedAcquires = kNever;
    frontEnd.unansweredAsks = 0;
    EXPECT_EQ(RunApplication(frontEnd), 0);
    EXPECT_EQ(frontEnd.log, (Trail{"AcquireSingleInstance(TarbeloMutexChecker)", "AskRunningInstanceToShow"}));
}

// The name is held, but no window answers: an instance still starting answers a little later,
// one that is ending lets the name go; one that does neither for 2 s is given up on.
TEST(Application, AStartWhileTheNameIsHeldWaitsUpToTwoSecondsForAnAnswerOrTheName) {
    using namespace std::chrono_literals;
    // Each round tries the name, then asks, then waits 100 ms: four refusals make 400 ms and three
    // unanswered asks 300 ms. Twenty waits reach the limit, and the name is tried once more after
    // the last of them, so the row with 20 refusals still runs while the one that never succeeds
    // ends with 1.
    struct Case {
        const char* name;
        int refusedAcquires;
        int unansweredAsks;
        int exitCode;
        bool runs;
        std::chrono::milliseconds waited;
    } cases[] = {
        {"an instance ending", 4, kNever, 7, true, 400ms},
        {"an instance still starting", kNever, 3, 0, false, 300ms},
        {"an instance that never answers", kNever, kNever, 1, false, 2000ms},
        {"the name let go at the last moment", 20, kNever, 7, true, 2000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrontEnd frontEnd;
        frontEnd.refusedAcquires = c.refusedAcquires;
        frontEnd.unansweredAsks = c.unansweredAsks;
        // The loop's own code, unlike the 0 and 1 of a start that ends early, so the result tells
        // which way was taken.
        frontEnd.exitCode = 7;
        EXPECT_EQ(RunApplication(frontEnd), c.exitCode);
        const Trail& log = frontEnd.log;
        EXPECT_EQ(std::find(log.begin(), log.end(), "RunMessageLoop") != log.end(), c.runs);
        EXPECT_EQ(frontEnd.waited, c.waited);
        // Only a start that got the name has one to release, and that comes last.
        if (c.runs) {
            EXPECT_EQ(log.back(), "ReleaseSingleInstance");
        }
    }
}

TEST(Application, ASecondStartReachesTheController) {
    FakeFrontEnd frontEnd;
    Application application(frontEnd);
    application.Start();
    frontEnd.events->OnSecondStart();
    EXPECT_TRUE(frontEnd.popup->visible);
}

// The exception passes through to the caller, but the parts made so far are destroyed on the way,
// the menus last among them, and then the name is released. Otherwise the next start would find it
// still held.
TEST(Application, TheInstanceIsReleasedWhenAPartCannotBeMade) {
    FakeFrontEnd frontEnd;
    frontEnd.failMakingPopup = true;
    EXPECT_THROW(RunApplication(frontEnd), std::runtime_error);
    EXPECT_EQ(frontEnd.log.back(), "ReleaseSingleInstance");
    EXPECT_EQ(frontEnd.log[frontEnd.log.size() - 2], "~menus");
}

}  // namespace
}  // namespace tarbelo
