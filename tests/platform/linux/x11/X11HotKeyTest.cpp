/*
 * Checks on a live X server that X11HotKey grabs a combination, reports each press of it once and
 * refuses what it can't have. The usual path is to open a hot key, grab, type with FakeKeyboard
 * over its separate connection, and count with Presses what Dispatch reports. Presses also uses up
 * what is pending, so each count starts from the one before it. Lock keys, the keyboard map and
 * other clients' grabs belong to the server, so tests that change them put them back or release
 * them.
 */
#include "X11HotKey.h"

#include <X11/keysym.h>
#include <poll.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>

#include "X11Keys.h"
#include "X11TestSession.h"
#include "XTestTyper.h"

namespace tarbelo::x11 {
namespace {

using namespace test;

const HotKey kCtrlAltT{Key::T, {.ctrl = true, .alt = true}};

// Presses of the hot key seen until `expected` came (at most a few seconds, for a loaded
// machine) and for `more` after that, to see any surplus.
int Presses(X11HotKey& hotKey, int expected, std::chrono::milliseconds more = 100ms) {
    int presses = 0;
    auto deadline = std::chrono::steady_clock::now() + 3s;
    // True once the loop is only watching for surplus presses, which is from the start when none
    // is expected.
    bool extra = expected == 0;
    if (extra) deadline = std::chrono::steady_clock::now() + more;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{hotKey.FileDescriptor(), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
        // Dispatch runs after every poll, even one that timed out, and it handles more than
        // presses: a call that expects 0 also lets the hot key take in a change of the keyboard
        // map.
        EXPECT_TRUE(hotKey.Dispatch([&] { ++presses; }));
        // The deadline is moved once, when the expected count is reached, so further presses are
        // counted but don't lengthen the wait.
        if (!extra && presses >= expected) {
            extra = true;
            deadline = std::chrono::steady_clock::now() + more;
        }
    }
    return presses;
}

TEST(X11HotKey, FiresOncePerPressWhateverLockKeysAreOnAndWhicheverApplicationIsInFront) {
    TARBELO_REQUIRE_X();
    auto hotKey = X11HotKey::Open();
    ASSERT_TRUE(hotKey);
    // Grabbed once, before any application starts, so the one grab has to serve all three of them
    // and every lock state.
    ASSERT_TRUE(hotKey->Grab(kCtrlAltT));
    FakeKeyboard keyboard;
    const struct {
        const char* state;
        std::vector<std::uint32_t> toggles;  // lock keys pressed before, and again after
    } states[] = {
        {"no lock", {}},
        {"NumLock", {XK_Num_Lock}},
        {"CapsLock", {XK_Caps_Lock}},
        {"NumLock and CapsLock", {XK_Num_Lock, XK_Caps_Lock}},
    };
    const std::vector<std::string> applications[] = {{"xterm"}, {"mousepad"}, {"featherpad"}};
    for (const auto& argv : applications) {
        TestApp app(argv);
        // TestApp reports a failed start without stopping the test. This check stops it, and it
        // also ends the test if an earlier application's round had failures.
        ASSERT_FALSE(testing::Test::HasFailure());
        for (const auto& s : states) {
            SCOPED_TRACE(argv[0] + " in front, " + s.state);
            for (std::uint32_t lock : s.toggles) keyboard.Tap(lock);
            if (!s.toggles.empty()) {
                // The low eight bits are the modifiers and locks; the bits above them are pointer
                // buttons. If the lock had not taken, the row would only repeat the "no lock"
                // case.
                ASSERT_NE(keyboard.State() & 0xff, 0);
            }
            keyboard.Tap(XK_t, {XK_Control_L, XK_Alt_L});
            EXPECT_EQ(Presses(*hotKey, 1), 1);
            // Other modifiers are another combination.
            keyboard.Tap(XK_t, {XK_Control_L, XK_Alt_L, XK_Shift_L});
            keyboard.Tap(XK_t, {XK_Control_L});
            // One count covers both taps above: Ctrl+Alt+Shift+T has a modifier too many and
            // Ctrl+T one too few.
            EXPECT_EQ(Presses(*hotKey, 0), 0);
            // A second tap turns each lock off again; otherwise the next state would start with it
            // on, and so would later tests.
            for (std::uint32_t lock : s.toggles) keyboard.Tap(lock);
        }
    }
    hotKey->Ungrab();
    keyboard.Tap(XK_t, {XK_Control_L, XK_Alt_L});
    EXPECT_EQ(Presses(*hotKey, 0), 0) << "after Ungrab";
}

TEST(X11HotKey, AHeldKeyIsOnePressAndTheNextPressIsAnother) {
    TARBELO_REQUIRE_X();
    auto hotKey = X11HotKey::Open();
    ASSERT_TRUE(hotKey);
    ASSERT_TRUE(hotKey->Grab({Key::F9, {}}));
    FakeKeyboard keyboard;
    keyboard.Press(XK_F9);
    // Past the server's autorepeat delay (660 ms), several repeats arrive.
    EXPECT_EQ(Presses(*hotKey, 1, 1200ms), 1);
    keyboard.Release(XK_F9);
    keyboard.Tap(XK_F9);
    // One more press here shows that the release ended the hold and that the key fires again.
    EXPECT_EQ(Presses(*hotKey, 1), 1);
}

TEST(X11HotKey, ACombinationAnotherClientHoldsFailsAndLeavesNoPartialGrab) {
    TARBELO_REQUIRE_X();
    FakeKeyboard keyboard;
    // The keyboard's connection doubles as the rival client; it is separate from the one the hot
    // key opens.
    XConnection& other = keyboard.Connection();
    const xcb_keycode_t t = keyboard.KeycodeOf(XK_t);
    // The other client holds only the CapsLock variant, which the grab meets after others.
    const std::uint16_t ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    // The checked request returns null only if the server accepted the grab. Without that
    // certainty the refusal expected below would prove nothing.
    ASSERT_EQ(
        xcb_request_check(other.Get(), xcb_grab_key_checked(other.Get(), 1, other.Root(), ctrlAlt | XCB_MOD_MASK_LOCK,
                                                            t, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
        nullptr);
    auto hotKey = X11HotKey::Open();
    ASSERT_TRUE(hotKey);
    // The server refuses a key and modifier set that another client has grabbed. One refused lock
    // variant must fail the whole Grab, or the hot key would go dead whenever CapsLock is on.
    EXPECT_FALSE(hotKey->Grab(kCtrlAltT));

    // Nothing of the failed grab stays: a third client gets the plain combination.
    auto third = XConnection::Open();
    xcb_generic_error_t* error = xcb_request_check(
        third->Get(),
        xcb_grab_key_checked(third->Get(), 1, third->Root(), ctrlAlt, t, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    EXPECT_EQ(error, nullptr) << "the failed grab left a variant grabbed";
    std::free(error);

    // Once the others let go, the same object grabs it.
    xcb_ungrab_key(other.Get(), t, other.Root(), ctrlAlt | XCB_MOD_MASK_LOCK);
    other.Sync();
    // Closing the connection drops the third client's grab of plain Ctrl+Alt+T, which would
    // otherwise make the next Grab fail.
    third.reset();
    EXPECT_TRUE(hotKey->Grab(kCtrlAltT));
    keyboard.Tap(XK_t, {XK_Control_L, XK_Alt_L});
    EXPECT_EQ(Presses(*hotKey, 1), 1);
}

TEST(X11HotKey, FollowsItsKeyWhenTheKeyboardMapChangesAndOutlivesADeliverysSpareKeycodes) {
    TARBELO_REQUIRE_X();
    auto hotKey = X11HotKey::Open();
    ASSERT_TRUE(hotKey);
    ASSERT_TRUE(hotKey->Grab({Key::F9, {.ctrl = true}}));
    FakeKeyboard keyboard;
    XConnection& conn = keyboard.Connection();

    // A delivery maps a spare keycode for a character the map lacks, then clears it.
    XTestTyper typer(conn);
    EXPECT_TRUE(typer.Type("\xE2\x82\xAC"));
    keyboard.Tap(XK_F9, {XK_Control_L});
    EXPECT_EQ(Presses(*hotKey, 1), 1) << "after a delivery";

    // F9 moves to another keycode, as a new layout may put it.
    const xcb_keycode_t old = keyboard.KeycodeOf(XK_F9);
    const xcb_setup_t* setup = xcb_get_setup(conn.Get());
    auto mapping = TakeReply(xcb_get_keyboard_mapping_reply(
        conn.Get(),
        xcb_get_keyboard_mapping(conn.Get(), setup->min_keycode,
                                 static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr));
    // The reply is one flat array with this many keysyms for each keycode, so the row of keycode k
    // starts at (k - min_keycode) * per.
    const int per = mapping->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    xcb_keycode_t spare = 0;
    // Searches from the highest keycode down for one with no keysym in any column. Zero can stand
    // for "not found" because X keycodes start at 8.
    for (int k = setup->max_keycode - setup->min_keycode; k >= 0 && !spare; --k) {
        if (std::all_of(syms + k * per, syms + (k + 1) * per, [](xcb_keysym_t s) { return s == 0; })) {
            spare = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        }
    }
    ASSERT_NE(spare, 0);
    // F9's whole row is kept, to be written to the spare keycode now and back to its own at the
    // end.
    const std::vector<xcb_keysym_t> oldSyms(syms + (old - setup->min_keycode) * per,
                                            syms + (old - setup->min_keycode + 1) * per);
    const std::vector<xcb_keysym_t> none(static_cast<std::size_t>(per), 0);
    // The old keycode is cleared as well as the spare one filled, so F9 is found in one place
    // only; the check of KeycodeOf below confirms it.
    xcb_change_keyboard_mapping(conn.Get(), 1, old, static_cast<std::uint8_t>(per), none.data());
    xcb_change_keyboard_mapping(conn.Get(), 1, spare, static_cast<std::uint8_t>(per), oldSyms.data());
    conn.Sync();
    // This has to come before the tap. A grab holds a keycode, not a keysym, so Ctrl+F9 on the
    // spare keycode reaches the hot key only after Dispatch has read the change and grabbed anew.
    EXPECT_EQ(Presses(*hotKey, 0), 0);  // reads the map's change
    ASSERT_EQ(keyboard.KeycodeOf(XK_F9), spare);
    keyboard.Tap(XK_F9, {XK_Control_L});
    EXPECT_EQ(Presses(*hotKey, 1), 1) << "on its new keycode";

    // Undoes the move, since the map is the server's and would stay changed after the test.
    xcb_change_keyboard_mapping(conn.Get(), 1, spare, static_cast<std::uint8_t>(per), none.data());
    xcb_change_keyboard_mapping(conn.Get(), 1, old, static_cast<std::uint8_t>(per), oldSyms.data());
    conn.Sync();
}

TEST(X11HotKey, EveryKeyOfTheKeyboardThatACaptureReadsCanBeGrabbedAndFiresOnlyOnItsOwnKey) {
    TARBELO_REQUIRE_X();
    auto hotKey = X11HotKey::Open();
    ASSERT_TRUE(hotKey);
    FakeKeyboard keyboard;
    XConnection& conn = keyboard.Connection();
    // A combination that neither the window manager nor the lock keys hold.
    const Modifiers all{.shift = true, .ctrl = true, .alt = true, .win = true};
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(conn.Get());
    const xcb_setup_t* setup = xcb_get_setup(conn.Get());
    int keys = 0;
    // An int counter, because max_keycode can be 255 and an eight-bit counter would wrap to 0 and
    // never end the loop.
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
        // Column 0 is the key's keysym without modifiers, so KeyOf sees a plain press of each
        // keycode.
        const xcb_keysym_t base = xcb_key_symbols_get_keysym(symbols, static_cast<xcb_keycode_t>(code), 0);
        const Key key = KeyOf(base, base, static_cast<std::uint32_t>(code));
        if (key == Key::None || IsModifierKey(key)) continue;
        ++keys;
        // The same object takes one key after another with no Ungrab in between.
        EXPECT_TRUE(hotKey->Grab({key, all})) << "keycode " << code << ", key 0x" << std::hex << KeyCode(key);
    }
    xcb_key_symbols_free(symbols);
    // Guards against a loop that passes because it skipped nearly every keycode.
    EXPECT_GT(keys, 100);

    // Print Screen as the dialog captures it.
    const HotKey print{KeyOf(XK_Print, XK_Print, keyboard.KeycodeOf(XK_Print)), {.ctrl = true}};
    ASSERT_TRUE(hotKey->Grab(print));
    keyboard.Tap(XK_Print, {XK_Control_L});
    EXPECT_EQ(Presses(*hotKey, 1), 1) << "Ctrl+Print";

    // The key beside the left Shift prints "<", which a US map also has on Shift+comma.
    ASSERT_TRUE(hotKey->Grab({Key::Oem102, {.ctrl = true}}));
    keyboard.Tap(XK_comma, {XK_Control_L});
    EXPECT_EQ(Presses(*hotKey, 0), 0) << "Ctrl+comma";
    keyboard.Tap(XK_brokenbar, {XK_Control_L});  // found only on the 102nd key
    EXPECT_EQ(Presses(*hotKey, 1), 1) << "Ctrl and the 102nd key";
}

TEST(X11HotKey, AKeyTheKeyboardLacksIsRefused) {
    TARBELO_REQUIRE_X();
    auto hotKey = X11HotKey::Open();
    ASSERT_TRUE(hotKey);
    // KeysymOfKey gives 0 for this key number, so there is no keycode to grab, and Grab must say
    // so instead of claiming success.
    EXPECT_FALSE(hotKey->Grab({static_cast<Key>(0x07), {.ctrl = true}}));
    EXPECT_FALSE(hotKey->Grab({Key::None, {}}));
}

}  // namespace
}  // namespace tarbelo::x11
