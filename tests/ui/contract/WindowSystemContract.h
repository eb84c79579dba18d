// What the window logic relies on from every WindowSystem, as typed tests. A front end's test
// instantiates them with an adapter of its own:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Win32, WindowSystemContract, Win32WindowSystemAdapter);
// An adapter makes a fresh implementation (throwing Unavailable when it cannot be made here)
// and observes what the interface cannot tell. What arrives later (X11: another client's
// events) is observed with the value the suite expects, waited for a few seconds at most:
//   WindowSystem& System();
//   TargetRef Target();                          // a window of this program's that takes text
//   DeliveryPath TargetTakes();                  // how Target() takes its text
//   std::string TakeReceived(std::string_view expected);  // what reached Target() since the last call
//   bool ReceivedElsewhere();                    // whether typed text reached anything but Target()
//   std::vector<Rect> Monitors();                // the monitors as the platform lists them
//   WindowRef OwnWindow();                       // a shown window of this program, not in front
//   // Another application in front, its focus in a text field; the user's pointer over it.
//   WindowRef OtherApplication();                //  (OtherApplication)
//   Rect OtherApplicationRect();                 // its window on the screen
//   std::string TakeTypedIntoOther();            // what its field got since the last call
//   void HoldKey(Key key, bool down);            // the user's finger on a key  (Keyboard)
//   static std::string_view Lacks(WindowSystemObservation);  // why not, or empty
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ContractTest.h"
#include "Delivery.h"
#include "WindowSystem.h"

namespace tarbelo::test {

// OtherApplication: an application of the platform's can be started and brought to front.
// Keyboard: the adapter can hold a key down as the user does.
enum class WindowSystemObservation { OtherApplication, Keyboard };

template <class Adapter>
class WindowSystemContract : public ContractTest<Adapter> {};

TYPED_TEST_SUITE_P(WindowSystemContract);

TYPED_TEST_P(WindowSystemContract, DeliveredTextReachesItsTargetAndNothingReachesNoTarget) {
    WindowSystem& system = this->Subject().System();
    EXPECT_NE(system.DeliverText(this->Subject().Target(), "-1,234.5"), DeliveryResult::Refused);
    EXPECT_EQ(this->Subject().TakeReceived("-1,234.5"), "-1,234.5");

    EXPECT_EQ(system.DeliverText(TargetRef::None, "7"), DeliveryResult::Refused);
    EXPECT_EQ(this->Subject().TakeReceived(""), "");
    EXPECT_FALSE(this->Subject().ReceivedElsewhere());
}

TYPED_TEST_P(WindowSystemContract, ClipboardRoundTripsUtf8Text) {
    const char* const texts[] = {
        "-12.5",
        "",                                                           // the error state's copy
        "\xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD 1.5e+003",  // タルベロ
        "\xC3\x97 \xF0\x9F\x98\x80",                                  // ×, then a character beyond 16 bits
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(this->Subject().System().SetClipboardText(text));
        EXPECT_EQ(this->Subject().System().ClipboardText(), std::string(text));
    }
}

TYPED_TEST_P(WindowSystemContract, AHotKeyRegisteredTwiceIsRefusedTheSecondTime) {
    WindowSystem& system = this->Subject().System();
    // Ctrl+Alt+Shift with F7 or F8: unlikely to be taken by anything else on a test desktop.
    const Modifiers all{.shift = true, .ctrl = true, .alt = true};
    const HotKey first{Key::F7, all};
    const HotKey other{Key::F8, all};
    ASSERT_TRUE(system.RegisterHotKey(first));
    EXPECT_FALSE(system.RegisterHotKey(first));
    EXPECT_FALSE(system.RegisterHotKey(other));
    // The first one stays until it is unregistered, once.
    EXPECT_TRUE(system.UnregisterHotKey());
    EXPECT_FALSE(system.UnregisterHotKey());
    EXPECT_TRUE(system.RegisterHotKey(other));
    EXPECT_TRUE(system.UnregisterHotKey());
}

namespace contract {

inline bool Holds(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// What the window manager does in its own time (activating a window) is waited for.
template <class Check>
bool Eventually(Check check, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!check()) {
        if (std::chrono::steady_clock::now() >= deadline) return check();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The monitor that holds the point, else the nearest one.
inline Rect MonitorFor(const std::vector<Rect>& monitors, Point p) {
    const auto distance = [p](const Rect& r) {
        const std::int64_t dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
        const std::int64_t dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
        return dx * dx + dy * dy;
    };
    Rect best = monitors.front();
    for (const Rect& r : monitors) {
        if (Holds(r, p)) return r;
        if (distance(r) < distance(best)) best = r;
    }
    return best;
}

}  // namespace contract

TYPED_TEST_P(WindowSystemContract, MonitorsAnswerTheMonitorThatHoldsAPoint) {
    const std::vector<Rect> monitors = this->Subject().Monitors();
    ASSERT_FALSE(monitors.empty());
    for (const Rect& m : monitors) {
        SCOPED_TRACE(::testing::Message()
                     << "monitor " << m.left << "," << m.top << " to " << m.right << "," << m.bottom);
        // Every corner belongs to it: right and bottom are the first pixels beyond it.
        for (const Point p :
             {Point{m.left, m.top}, Point{m.right - 1, m.top}, Point{m.left, m.bottom - 1},
              Point{m.right - 1, m.bottom - 1}, Point{(m.left + m.right) / 2, (m.top + m.bottom) / 2}}) {
            EXPECT_EQ(this->Subject().System().MonitorRectAt(p), m) << p.x << "," << p.y;
        }
        // Beyond its edges, where another monitor may be or none: the one that holds it, or the nearest.
        for (const Point p : {Point{m.right, m.top}, Point{m.left, m.bottom},
                              Point{m.right + 5000, (m.top + m.bottom) / 2}, Point{m.left - 5000, m.top - 5000}}) {
            EXPECT_EQ(this->Subject().System().MonitorRectAt(p), contract::MonitorFor(monitors, p)) << p.x << "," << p.y;
        }
    }
}

// The delivery is chosen from the description: a target this program can reach is never
// described as above its rights, and text posted to it must be text it takes.
TYPED_TEST_P(WindowSystemContract, ATargetIsDescribedAsTheWayItTakesText) {
    WindowSystem& system = this->Subject().System();
    const TargetDescription described = system.DescribeTarget(this->Subject().Target());
    EXPECT_FALSE(described.elevated);
    EXPECT_EQ(ChooseDelivery(described, DeliveryOption::Automatic), this->Subject().TargetTakes());

    TARBELO_CONTRACT_NEEDS(WindowSystemObservation::OtherApplication);
    const WindowRef front = this->Subject().OtherApplication();
    const FocusAndCaret found = system.FindFocusAndCaret(front);
    ASSERT_NE(found.target, TargetRef::None);
    EXPECT_FALSE(system.DescribeTarget(found.target).elevated);
}

// The hot key asks for the focus of the window in front; this program's own windows, in front
// after a menu or a dialog, are nothing to type into.
TYPED_TEST_P(WindowSystemContract, TheFocusOfTheApplicationInFrontIsFoundAndThisProgramIsNone) {
    WindowSystem& system = this->Subject().System();
    for (const WindowRef own : {WindowRef{}, this->Subject().OwnWindow()}) {
        SCOPED_TRACE(::testing::Message() << "window " << static_cast<std::uintptr_t>(own));
        const FocusAndCaret found = system.FindFocusAndCaret(own);
        EXPECT_TRUE(found.programInFront);
        EXPECT_EQ(found.target, TargetRef::None);
    }

    TARBELO_CONTRACT_NEEDS(WindowSystemObservation::OtherApplication);
    const WindowRef front = this->Subject().OtherApplication();
    EXPECT_EQ(system.ForegroundWindow(), front);
    const FocusAndCaret found = system.FindFocusAndCaret(front);
    EXPECT_FALSE(found.programInFront);
    EXPECT_TRUE(found.reached);
    EXPECT_NE(found.target, TargetRef::None);
    EXPECT_FALSE(found.releaseFailed);
    if (found.caret) {
        const Rect window = this->Subject().OtherApplicationRect();
        EXPECT_TRUE(contract::Holds(window, *found.caret))
            << "caret " << found.caret->x << "," << found.caret->y << " outside the window " << window.left << ","
            << window.top << " to " << window.right << "," << window.bottom;
    }

    // A window of this program taken to the front, as the pop-up is when shown.
    ASSERT_TRUE(system.SetForegroundWindow(this->Subject().OwnWindow()));
    ASSERT_TRUE(contract::Eventually([&] { return system.ForegroundWindow() == this->Subject().OwnWindow(); }));
    EXPECT_TRUE(system.FindFocusAndCaret(system.ForegroundWindow()).programInFront);
}

// The keyboard path of a delivery: the pop-up in front steps aside, the focus goes back, the
// user's keys come up, and the text is typed where the user was.
TYPED_TEST_P(WindowSystemContract, KeyboardTextReachesTheApplicationTheFocusWentBackTo) {
    TARBELO_CONTRACT_NEEDS(WindowSystemObservation::OtherApplication);
    WindowSystem& system = this->Subject().System();
    const WindowRef front = this->Subject().OtherApplication();
    const FocusAndCaret found = system.FindFocusAndCaret(front);
    const Key keys[] = {Key::Return, Key::Shift, Key::Control, Key::Menu};
    // Results delivered one after another, each typed in full and reported as typed.
    const char* const results[] = {"-1,234.5e+003", "\xC3\x97 \xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD",
                                   "7FFF FFFF", "", "42"};
    for (const char* text : results) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(system.SetForegroundWindow(this->Subject().OwnWindow()));
        ASSERT_TRUE(contract::Eventually([&] { return system.ForegroundWindow() == this->Subject().OwnWindow(); }));
        ASSERT_TRUE(system.ReturnFocus(front, found.target, std::chrono::seconds(3)));
        // The window manager may say so a moment after the focus itself has gone back.
        EXPECT_TRUE(contract::Eventually([&] { return system.ForegroundWindow() == front; }));
        ASSERT_TRUE(system.WaitKeysReleased(keys, std::chrono::seconds(1)));
        EXPECT_TRUE(system.SendKeyboardText(text));
        EXPECT_EQ(this->Subject().TakeTypedIntoOther(), std::string(text));
    }
    EXPECT_EQ(this->Subject().TakeReceived(""), "") << "typed into this program's window";
}

// A key of the press still down would reach the target with the text (Ctrl+digits).
TYPED_TEST_P(WindowSystemContract, KeysAreReleasedUnlessOneOfThemStaysDown) {
    WindowSystem& system = this->Subject().System();
    const Key keys[] = {Key::Return, Key::Shift, Key::Control};
    EXPECT_TRUE(system.WaitKeysReleased(keys, std::chrono::milliseconds(500)));

    TARBELO_CONTRACT_NEEDS(WindowSystemObservation::Keyboard);
    for (const Key held : {Key::Shift, Key::Return}) {
        SCOPED_TRACE(static_cast<int>(KeyCode(held)));
        this->Subject().HoldKey(held, true);
        EXPECT_FALSE(system.WaitKeysReleased(keys, std::chrono::milliseconds(100)));
        this->Subject().HoldKey(held, false);
        EXPECT_TRUE(system.WaitKeysReleased(keys, std::chrono::milliseconds(500)));
    }
    // A key that is not listed may stay down (the user still holds the hot key's Space).
    this->Subject().HoldKey(Key::Shift, true);
    EXPECT_TRUE(system.WaitKeysReleased(std::span<const Key>(keys, 1), std::chrono::milliseconds(500)));
    this->Subject().HoldKey(Key::Shift, false);
}

// The pop-up is kept where the panels leave room: the work area of the monitor that holds a
// point lies on that monitor.
TYPED_TEST_P(WindowSystemContract, TheWorkAreaIsPartOfTheMonitorThatHoldsThePoint) {
    for (const Rect& m : this->Subject().Monitors()) {
        const Point middle{(m.left + m.right) / 2, (m.top + m.bottom) / 2};
        const Rect work = this->Subject().System().WorkAreaAt(middle);
        SCOPED_TRACE(::testing::Message() << "work area " << work.left << "," << work.top << " to " << work.right
                                          << "," << work.bottom);
        EXPECT_LT(work.left, work.right);
        EXPECT_LT(work.top, work.bottom);
        EXPECT_TRUE(work.left >= m.left && work.top >= m.top && work.right <= m.right && work.bottom <= m.bottom);
        EXPECT_EQ(this->Subject().System().WorkAreaAt({m.left, m.top}), work);
    }
}

REGISTER_TYPED_TEST_SUITE_P(WindowSystemContract, DeliveredTextReachesItsTargetAndNothingReachesNoTarget,
                            ClipboardRoundTripsUtf8Text, AHotKeyRegisteredTwiceIsRefusedTheSecondTime,
                            MonitorsAnswerTheMonitorThatHoldsAPoint, ATargetIsDescribedAsTheWayItTakesText,
                            TheFocusOfTheApplicationInFrontIsFoundAndThisProgramIsNone,
                            KeyboardTextReachesTheApplicationTheFocusWentBackTo, KeysAreReleasedUnlessOneOfThemStaysDown,
                            TheWorkAreaIsPartOfTheMonitorThatHoldsThePoint);

}  // namespace tarbelo::test
