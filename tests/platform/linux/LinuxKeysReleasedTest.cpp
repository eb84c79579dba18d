// The Linux window system waits for the keys it is given, each by every key that stands for
// it, and for no other: a key held by XTEST on the tests' own X session.
#include <gtest/gtest.h>

#include <QApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Keys.h"
#include "LinuxWindowSystem.h"
#include "X11Desktop.h"
#include "XConnection.h"

namespace tarbelo::test {
namespace {

using namespace std::chrono_literals;

// Presses keys on a real X server through XTEST and checks whether the window system's wait sees
// them as still down. SetUp opens an X connection and builds the desktop and the window system on
// it, and Hold turns a keysym into a keycode and presses it. Released then asks for the wait, and
// TearDown lets go of what was pressed. The session is shared, so a key left down would spoil the
// tests that follow.
class LinuxKeysReleased : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: run the tests through scripts/x11-session.sh";
        // QApplication keeps references to argc and argv, so they are static and live as long as
        // the process.
        static int argc = 1;
        static char name[] = "linux_contract_tests";
        static char* argv[] = {name, nullptr};
        if (!qApp) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            new QApplication(argc, argv);
            QApplication::setQuitOnLastWindowClosed(false);
        }
        conn_ = x11::XConnection::Open();
        if (!conn_) GTEST_SKIP() << "the X server does not answer";
        desktop_ = std::make_unique<x11::X11Desktop>(*conn_);
        system_ = std::make_unique<LinuxWindowSystem>(*conn_, *desktop_, nullptr, [] {});
    }
    void TearDown() override {
        // This also runs after a skipped SetUp, where conn_ may be null; held_ is then empty, so
        // Fake is not reached.
        for (const xcb_keycode_t keycode : held_) Fake(XCB_KEY_RELEASE, keycode);
    }
    // Holds the key of keysym down until the test ends.
    void Hold(xcb_keysym_t keysym) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(conn_->Get());
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        ASSERT_TRUE(codes && *codes) << "no key for keysym " << keysym;
        // The keycode is noted before the press, so that TearDown knows of each key that went
        // down.
        held_.push_back(*codes);
        Fake(XCB_KEY_PRESS, *codes);
        std::free(codes);
        xcb_key_symbols_free(symbols);
    }
    void Fake(std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(conn_->Get(), type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // xcb buffers its requests, so the fake event is synced with the server before a wait
        // looks at the keys.
        conn_->Sync();
    }
    bool Released(std::vector<Key> keys) { return system_->WaitKeysReleased(keys, 100ms); }

    // Members are destroyed from the last to the first, so the window system goes before the
    // desktop and the connection it was built on.
    std::unique_ptr<x11::XConnection> conn_;
    std::unique_ptr<x11::X11Desktop> desktop_;
    std::unique_ptr<LinuxWindowSystem> system_;
    std::vector<xcb_keycode_t> held_;
};

TEST_F(LinuxKeysReleased, AHeldKeyKeepsTheWaitOnlyWhenItIsListed) {
    EXPECT_TRUE(Released({Key::Return, Key::Shift, Key::Control})) << "nothing held";
    Hold(XK_Shift_R);
    EXPECT_FALSE(Released({Key::Return, Key::Shift})) << "the right Shift key is a Shift";
    EXPECT_TRUE(Released({Key::Return, Key::Control})) << "Shift is not listed";
}

TEST_F(LinuxKeysReleased, EnterIsEitherEnterKey) {
    Hold(XK_KP_Enter);
    EXPECT_FALSE(Released({Key::Return}));
    EXPECT_TRUE(Released({Key::Space}));
}

}  // namespace
}  // namespace tarbelo::test
