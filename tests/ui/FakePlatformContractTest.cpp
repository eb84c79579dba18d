// The recording fake keeps the contracts of the interfaces it stands in for, so that what the
// window logic's tests show on it holds on the real platforms too.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DialogsContract.h"
#include "FakePlatform.h"
#include "MenuSystemContract.h"
#include "PopupViewContract.h"
#include "TrayShellContract.h"
#include "WindowSystemContract.h"

namespace tarbelo::test {
namespace {

// The other application is window 10, its field target 11 with a caret; window 2 is the
// program's own.
class FakeWindowSystemAdapter {
public:
    FakeWindowSystemAdapter() { fake_.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}; }
    WindowSystem& System() { return fake_; }
    TargetRef Target() { return kTarget; }
    DeliveryPath TargetTakes() { return DeliveryPath::PostedCharacters; }
    std::string TakeReceived(std::string_view) { return std::exchange(fake_.delivered[kTarget], std::string()); }
    bool ReceivedElsewhere() {
        for (const auto& [target, text] : fake_.delivered) {
            if (target != kTarget && !text.empty()) return true;
        }
        return false;
    }
    std::vector<Rect> Monitors() { return fake_.monitors; }
    WindowRef OwnWindow() { return fake_.programWindow; }
    WindowRef OtherApplication() {
        fake_.foreground = kOther;
        fake_.focusAndCaret = FocusAndCaret{true, TargetRef{11}, Point{130, 308}, false};
        return kOther;
    }
    Rect OtherApplicationRect() { return {100, 300, 300, 340}; }
    std::string TakeTypedIntoOther() { return std::exchange(fake_.keyboardTyped[kOther], std::string()); }
    void HoldKey(Key key, bool down) {
        if (down) {
            fake_.heldKeys.insert(key);
        } else {
            fake_.heldKeys.erase(key);
        }
    }
    static std::string_view Lacks(WindowSystemObservation) { return {}; }

private:
    static constexpr TargetRef kTarget{7};
    static constexpr WindowRef kOther{10};
    FakePlatform fake_;
};

// The monitor right of the first has another DPI, where "M" measures larger.
class FakePopupViewAdapter {
public:
    FakePopupViewAdapter() {
        fake_.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
        fake_.otherDpiMonitor = fake_.monitors[1];
        fake_.dpiMSizes = {{LabelId::Digit, {15, 30}}, {LabelId::Info, {8, 12}}, {LabelId::Base, {12, 21}}};
    }
    PopupView& View() { return fake_; }
    bool OnScreen(bool) { return fake_.visible; }
    Size Frame() { return {}; }  // none, as the pop-up of every front end
    std::optional<Size> MeasuredClient() { return std::nullopt; }
    Point MeasuredTopLeft(Point) { return fake_.position; }
    int Repaints() { return fake_.repaints; }
    std::string AccessibleName() { return fake_.accessibleName; }
    std::optional<MenuId> RightClickMenu() { return fake_.contextMenu; }
    std::optional<Point> OnMonitorOfOtherDpi() { return Point{2000, 100}; }
    static std::string_view Lacks(PopupViewObservation observation) {
        return observation == PopupViewObservation::Fonts ? "the fake's letter sizes are scripted" : "";
    }

private:
    FakePlatform fake_;
};

class FakeMenuSystemAdapter {
public:
    MenuSystem& Menus() { return fake_; }
    std::vector<BuiltItem> Items(MenuRef) { return {}; }
    static std::string_view Lacks(MenuObservation) { return "the fake builds no menus"; }

private:
    FakePlatform fake_;
};

class FakeTrayShellAdapter {
public:
    TrayShell& Shell() { return fake_; }
    static std::string_view Lacks(TrayObservation) { return {}; }

private:
    FakePlatform fake_;
};

// The fake's dialog answers as scripted: OK with the values it was opened with, or Cancel.
class FakeDialogsAdapter {
public:
    Dialogs& Shown() { return fake_; }
    void AnswerNextConfigDialog(ConfigAnswer answer) {
        fake_.duringModal = [this, answer] {
            fake_.configAnswer = answer == ConfigAnswer::Ok ? fake_.configShown : std::nullopt;
        };
    }
    static std::string_view Lacks(DialogsObservation) { return {}; }

private:
    FakePlatform fake_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, WindowSystemContract, FakeWindowSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, PopupViewContract, FakePopupViewAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, MenuSystemContract, FakeMenuSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, TrayShellContract, FakeTrayShellAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, DialogsContract, FakeDialogsAdapter);

}  // namespace
}  // namespace tarbelo::test
