// What the window logic relies on from every WindowSystem, as typed tests. A front end's test
// instantiates them with an adapter of its own:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Win32, WindowSystemContract, Win32WindowSystemAdapter);
// An adapter makes a fresh implementation (throwing Unavailable when it cannot be made here)
// and observes what the interface cannot tell:
//   WindowSystem& System();
//   TargetRef Target();               // a window of the adapter's that takes typed text
//   std::string TakeReceived();       // the text that reached Target() since the last call
//   bool ReceivedElsewhere();         // whether typed text reached anything but Target()
//   std::vector<Rect> Monitors();     // the monitors as the platform lists them
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ContractTest.h"
#include "WindowSystem.h"

namespace tarbelo::test {

template <class Adapter>
class WindowSystemContract : public ContractTest<Adapter> {};

TYPED_TEST_SUITE_P(WindowSystemContract);

TYPED_TEST_P(WindowSystemContract, DeliveredTextReachesItsTargetAndNothingReachesNoTarget) {
    WindowSystem& system = this->A().System();
    EXPECT_NE(system.DeliverText(this->A().Target(), "-1,234.5"), DeliveryResult::Refused);
    EXPECT_EQ(this->A().TakeReceived(), "-1,234.5");

    EXPECT_EQ(system.DeliverText(TargetRef::None, "7"), DeliveryResult::Refused);
    EXPECT_EQ(this->A().TakeReceived(), "");
    EXPECT_FALSE(this->A().ReceivedElsewhere());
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
        ASSERT_TRUE(this->A().System().SetClipboardText(text));
        EXPECT_EQ(this->A().System().ClipboardText(), std::string(text));
    }
}

TYPED_TEST_P(WindowSystemContract, AHotKeyRegisteredTwiceIsRefusedTheSecondTime) {
    WindowSystem& system = this->A().System();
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
    const std::vector<Rect> monitors = this->A().Monitors();
    ASSERT_FALSE(monitors.empty());
    for (const Rect& m : monitors) {
        SCOPED_TRACE(::testing::Message()
                     << "monitor " << m.left << "," << m.top << " to " << m.right << "," << m.bottom);
        // Every corner belongs to it: right and bottom are the first pixels beyond it.
        for (const Point p :
             {Point{m.left, m.top}, Point{m.right - 1, m.top}, Point{m.left, m.bottom - 1},
              Point{m.right - 1, m.bottom - 1}, Point{(m.left + m.right) / 2, (m.top + m.bottom) / 2}}) {
            EXPECT_EQ(this->A().System().MonitorRectAt(p), m) << p.x << "," << p.y;
        }
        // Beyond its edges, where another monitor may be or none: the one that holds it, or the nearest.
        for (const Point p : {Point{m.right, m.top}, Point{m.left, m.bottom},
                              Point{m.right + 5000, (m.top + m.bottom) / 2}, Point{m.left - 5000, m.top - 5000}}) {
            EXPECT_EQ(this->A().System().MonitorRectAt(p), contract::MonitorFor(monitors, p)) << p.x << "," << p.y;
        }
    }
}

REGISTER_TYPED_TEST_SUITE_P(WindowSystemContract, DeliveredTextReachesItsTargetAndNothingReachesNoTarget,
                            ClipboardRoundTripsUtf8Text, AHotKeyRegisteredTwiceIsRefusedTheSecondTime,
                            MonitorsAnswerTheMonitorThatHoldsAPoint);

}  // namespace tarbelo::test
