/*
 * Checks that WindowKeys reports the key presses of a window made by another X connection, with
 * the right keysyms and text. The fixture creates the window, opens the reader on it and then
 * gives it the focus, in that order, so a key sent by FakeKeyboard lands where the reader listens.
 * Read collects what the reader dispatches until a deadline, and Tap joins the sending and the
 * reading for one key. The layout test changes the server's own keyboard map and locked group,
 * which other clients share, and sets them back.
 */
#include "WindowKeys.h"

#include <X11/keysym.h>
#include <poll.h>
// xkb.h names a field "explicit"; C++ needs another spelling while it is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

#include <string>
#include <vector>

#include "X11TestSession.h"

namespace tarbelo::x11 {
namespace {

using namespace test;

// The presses read until count came or a few seconds passed, then a moment more for a surplus.
std::vector<WindowKeyPress> Read(WindowKeys& keys, std::size_t count) {
    std::vector<WindowKeyPress> presses;
    // With a count of 0 no press is due, so the whole wait of 300 ms is a watch for presses that
    // should not come.
    bool surplus = count == 0;
    auto deadline = std::chrono::steady_clock::now() + (surplus ? 300ms : 3s);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The deadline is the only way out of the loop. Less than a whole millisecond is cut to 0
        // and ends it, so poll never gets a negative timeout, which would wait forever.
        if (left.count() <= 0) break;
        pollfd fd{keys.FileDescriptor(), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
        EXPECT_TRUE(keys.Dispatch([&](const WindowKeyPress& press) { presses.push_back(press); }));
        // One Dispatch may deliver several presses, hence the comparison with >=. The deadline
        // moves only once: if the single awaited press comes after 40 ms, reading ends at about
        // 140 ms, however many more arrive.
        if (!surplus && presses.size() >= count) {
            surplus = true;
            deadline = std::chrono::steady_clock::now() + 100ms;
        }
    }
    return presses;
}

// Another client's window (the toolkit's, in the program) with the focus.
class WindowKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        TARBELO_REQUIRE_X();
        conn_ = XConnection::Open();
        ASSERT_TRUE(conn_);
        window_ = Window(100);
        keys_ = WindowKeys::Open(window_);
        ASSERT_TRUE(keys_);
        Focus(window_);
    }
    void TearDown() override {
        // TearDown runs even when SetUp was cut short by a failed assertion, so there may be no
        // connection and no window to destroy.
        if (conn_) {
            for (const xcb_window_t w : made_) xcb_destroy_window(conn_->Get(), w);
            conn_->Sync();
        }
    }
    xcb_window_t Window(std::int16_t x) {
        xcb_connection_t* c = conn_->Get();
        const xcb_window_t window = xcb_generate_id(c);
        // The values must stand in the order of their mask bits, lowest first: override-redirect,
        // then the event mask. With override-redirect the server maps the window itself instead of
        // passing the request to a window manager, and Focus needs a window that is already
        // viewable.
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, conn_->Root(), x, 100, 100, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(c, window);
        conn_->Sync();
        made_.push_back(window);
        return window;
    }
    void Focus(xcb_window_t window) {
        xcb_set_input_focus(conn_->Get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        conn_->Sync();
    }
    // The key tapped with the modifiers held; the press of the key itself.
    WindowKeyPress Tap(std::uint32_t keysym, const std::vector<std::uint32_t>& modifiers = {}) {
        for (const std::uint32_t m : modifiers) keyboard_.Press(m);
        keyboard_.Tap(keysym);
        // Released in reverse order, as a hand would let go, and before reading, so a failed
        // expectation leaves no modifier held down on the server.
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) keyboard_.Release(*m);
        // The modifiers' own presses come first.
        const auto presses = Read(*keys_, modifiers.size() + 1);
        EXPECT_EQ(presses.size(), modifiers.size() + 1);
        // The modifiers went down first, so the key's own press is the last. An empty list gives a
        // blank press, since back() on an empty vector is undefined and the expectation above
        // doesn't stop the test.
        return presses.empty() ? WindowKeyPress{} : presses.back();
    }

    std::unique_ptr<XConnection> conn_;
    xcb_window_t window_ = 0;
    std::unique_ptr<WindowKeys> keys_;
    FakeKeyboard keyboard_;
    std::vector<xcb_window_t> made_;
};

TEST_F(WindowKeysTest, ReadsTheWindowsPressesAsTheKeyboardMapTranslatesThemAndNoneOfAnother) {
    const struct {
        std::uint32_t keysym;
        std::vector<std::uint32_t> modifiers;
        // The keysym with the modifiers applied, against the key's plain one below: Shift+8 gives
        // asterisk here and 8 there.
        std::uint32_t typedKeysym;
        std::uint32_t baseKeysym;
        std::string text;
        bool shift, ctrl;
    } rows[] = {
        {XK_7, {}, XK_7, XK_7, "7", false, false},
        {XK_8, {XK_Shift_L}, XK_asterisk, XK_8, "*", true, false},
        {XK_c, {XK_Control_L}, XK_c, XK_c, "\x03", false, true},
        {XK_Tab, {}, XK_Tab, XK_Tab, "\t", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const WindowKeyPress press = Tap(row.keysym, row.modifiers);
        EXPECT_EQ(press.keycode, keyboard_.KeycodeOf(row.keysym));
        EXPECT_NE(press.time, 0u);
        EXPECT_EQ(press.facts.keycode, press.keycode);
        EXPECT_EQ(press.facts.keysym, row.typedKeysym);
        EXPECT_EQ(press.facts.baseKeysym, row.baseKeysym);
        EXPECT_EQ(press.facts.text, row.text);
        EXPECT_EQ(press.facts.shift, row.shift);
        EXPECT_EQ(press.facts.ctrl, row.ctrl);
    }

    // The new window takes the focus but has no reader, while keys_ still reads window_, so the 5
    // must not show up.
    Focus(Window(300));
    keyboard_.Tap(XK_5);
    EXPECT_TRUE(Read(*keys_, 0).empty());
}

// A layout switched to while the reader runs: its keysyms in the second group, the key's base
// keysym the first group's, as the toolkit's copy has them.
TEST_F(WindowKeysTest, ReadsTheLayoutInUseAfterAMapChange) {
    const std::uint32_t yKey = keyboard_.KeycodeOf(XK_y);
    ASSERT_EQ(std::system("setxkbmap -layout us,de"), 0);
    // The destructor also runs when a later ASSERT returns from the test, so the two-layout map
    // doesn't stay on the server for the tests that follow.
    struct Restore {
        ~Restore() { (void)!std::system("setxkbmap -layout us"); }
    } restore;
    // The layout key's work: the second group locked.
    xcb_connection_t* c = conn_->Get();
    // The server refuses XKB requests from a client that has not first announced its use of the
    // extension. Only the exchange matters here, so the reply is freed unread.
    std::free(xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr));
    // The two ones mean that the group lock is to be changed, and to group 1; groups count from 0,
    // so this is the second layout, "de". The call at the end of the test locks group 0 again.
    xcb_xkb_latch_lock_state(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, 1, 0, 0, 0);
    conn_->Sync();
    keyboard_.Tap(XK_y);
    const auto presses = Read(*keys_, 1);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].keycode, yKey);
    // The German layout has z where the US layout has y, so the same keycode now types z while its
    // base keysym stays y.
    EXPECT_EQ(presses[0].facts.keysym, static_cast<std::uint32_t>(XK_z));
    EXPECT_EQ(presses[0].facts.text, "z");
    EXPECT_EQ(presses[0].facts.baseKeysym, static_cast<std::uint32_t>(XK_y));
    xcb_xkb_latch_lock_state(conn_->Get(), XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, 0, 0, 0, 0);
    conn_->Sync();
}

}  // namespace
}  // namespace tarbelo::x11
