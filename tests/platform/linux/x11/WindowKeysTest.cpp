#include "WindowKeys.h"

#include <X11/keysym.h>
#include <poll.h>

#include <string>
#include <vector>

#include "X11TestSession.h"

namespace tarbelo::x11 {
namespace {

using namespace test;

// The presses read until count came or a few seconds passed, then a moment more for a surplus.
std::vector<WindowKeyPress> Read(WindowKeys& keys, std::size_t count) {
    std::vector<WindowKeyPress> presses;
    bool surplus = count == 0;
    auto deadline = std::chrono::steady_clock::now() + (surplus ? 300ms : 3s);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{keys.FileDescriptor(), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
        EXPECT_TRUE(keys.Dispatch([&](const WindowKeyPress& press) { presses.push_back(press); }));
        if (!surplus && presses.size() >= count) {
            surplus = true;
            deadline = std::chrono::steady_clock::now() + 100ms;
        }
    }
    return presses;
}

// Another client's window (the toolkit's, in the program) with the focus; its presses read as
// that client reads them, and none of another window.
TEST(WindowKeys, ReadsTheWindowsPressesAsTheKeyboardMapTranslatesThem) {
    TARBELO_REQUIRE_X();
    auto conn = XConnection::Open();
    ASSERT_TRUE(conn);
    xcb_connection_t* c = conn->Get();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, conn->Root(), 100, 100, 200, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const std::uint32_t override = 1;
    xcb_change_window_attributes(c, window, XCB_CW_OVERRIDE_REDIRECT, &override);
    xcb_map_window(c, window);
    conn->Sync();
    auto keys = WindowKeys::Open(window);
    ASSERT_TRUE(keys);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    conn->Sync();

    const struct {
        std::uint32_t keysym;
        std::vector<std::uint32_t> modifiers;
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
    FakeKeyboard keyboard;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        for (const std::uint32_t m : row.modifiers) keyboard.Press(m);
        keyboard.Tap(row.keysym);
        for (auto m = row.modifiers.rbegin(); m != row.modifiers.rend(); ++m) keyboard.Release(*m);
        // The modifier's own press comes first.
        const auto presses = Read(*keys, row.modifiers.size() + 1);
        ASSERT_EQ(presses.size(), row.modifiers.size() + 1);
        const WindowKeyPress& press = presses.back();
        EXPECT_EQ(press.keycode, keyboard.KeycodeOf(row.keysym));
        EXPECT_NE(press.time, 0u);
        EXPECT_EQ(press.facts.keycode, press.keycode);
        EXPECT_EQ(press.facts.keysym, row.typedKeysym);
        EXPECT_EQ(press.facts.baseKeysym, row.baseKeysym);
        EXPECT_EQ(press.facts.text, row.text);
        EXPECT_EQ(press.facts.shift, row.shift);
        EXPECT_EQ(press.facts.ctrl, row.ctrl);
    }

    // The focus elsewhere: the presses are another window's.
    const xcb_window_t other = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, other, conn->Root(), 400, 100, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_change_window_attributes(c, other, XCB_CW_OVERRIDE_REDIRECT, &override);
    xcb_map_window(c, other);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, other, XCB_CURRENT_TIME);
    conn->Sync();
    keyboard.Tap(XK_5);
    EXPECT_TRUE(Read(*keys, 0).empty());
    xcb_destroy_window(c, other);
    xcb_destroy_window(c, window);
    conn->Sync();
}

}  // namespace
}  // namespace tarbelo::x11
