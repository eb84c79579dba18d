// The calculator inside an input method keeps the contracts of the interfaces it implements for
// the controller, where they apply: the focused field is the only window and target there is,
// and the input method places and draws the panel.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ImeCalculator.h"
#include "PopupViewContract.h"
#include "RecordingField.h"
#include "TempFolder.h"
#include "WindowSystemContract.h"

namespace tarbelo::test {
namespace {

// What an input method has no part in, by case: these are skipped with the reason.
constexpr std::string_view kKnowsNoMonitors =
    "the input method keeps the panel on the screen; the calculator knows no monitors";
constexpr std::pair<std::string_view, std::string_view> kNotApplicable[] = {
    {"AHotKeyRegisteredTwiceIsRefusedTheSecondTime",
     "nothing is grabbed: the input method hands the calculator the focused field's keys, so no registration is "
     "held or refused"},
    {"MonitorsAnswerTheMonitorThatHoldsAPoint", kKnowsNoMonitors},
    {"TheWorkAreaIsPartOfTheMonitorThatHoldsThePoint", kKnowsNoMonitors},
    {"ShowingAndHidingIsWhatTheScreenShows",
     "the input method shows the panel the calculator leaves shown once it has handled a key "
     "(ImeCalculatorTest), not at each call of the view"},
};

void SkipIfNotApplicable() {
    const std::string_view name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const auto& [test, reason] : kNotApplicable) {
        if (test == name) throw Unavailable(std::string(reason));
    }
}

// The calculator with the program's default settings (no settings file), and one text field.
class ImeAdapter {
protected:
    ImeAdapter() { SkipIfNotApplicable(); }

    TempFolder folder_;
    ReadOnlySettings store_{folder_.File("tarbelo.Ini")};
    RecordingField field_;
    ImeCalculator calc_{store_};
};

// Open in the field, as after its hot key: the field is the target the controller finds there,
// and the panel is in front of it from then on.
class ImeWindowSystemAdapter : ImeAdapter {
public:
    ImeWindowSystemAdapter() : field_window_(calc_.Windows().ForegroundWindow()) {
        // On a display whose clipboard the input method can own (ImeCalculatorTest: one it cannot).
        field_.ownsClipboard = true;
        calc_.Open(field_);
    }
    WindowSystem& System() { return calc_.Windows(); }
    TargetRef Target() { return System().FindFocusAndCaret(field_window_).target; }
    // A commit reaches the field as typed text, and the panel stays.
    DeliveryPath TargetTakes() { return DeliveryPath::PostedCharacters; }
    std::string TakeReceived(std::string_view) { return std::exchange(field_.committed, {}); }
    // The field is all the input method can commit to.
    bool ReceivedElsewhere() { return false; }
    std::vector<Rect> Monitors() { return {}; }
    WindowRef OwnWindow() { return calc_.View().Handle(); }
    WindowRef OtherApplication() { return {}; }
    Rect OtherApplicationRect() { return {}; }
    std::string TakeTypedIntoOther() { return {}; }
    void HoldKey(Key, bool) {}
    static std::string_view Lacks(WindowSystemObservation observation) {
        return observation == WindowSystemObservation::OtherApplication
                   ? "the input method commits to the focused field only: there is no other application to bring "
                     "to the front"
                   : "a commit is no keyboard input: the keys still held do not reach the field with it";
    }

private:
    WindowRef field_window_;
};

class ImePopupViewAdapter : ImeAdapter {
public:
    PopupView& View() { return calc_.View(); }
    bool OnScreen(bool) { return calc_.View().Visible(); }
    // The panel's frame and size are the input method's theme's: the view's size is its client area.
    Size Frame() { return {}; }
    std::optional<Size> MeasuredClient() { return std::nullopt; }
    Point MeasuredTopLeft(Point) { return {}; }
    int Repaints() { return 0; }
    std::string AccessibleName() { return {}; }
    std::optional<MenuId> RightClickMenu() { return std::nullopt; }
    std::optional<Point> OnMonitorOfOtherDpi() { return std::nullopt; }
    static std::string_view Lacks(PopupViewObservation observation) {
        switch (observation) {
            case PopupViewObservation::Placement:
                return "the input method places the panel at the caret itself: a move has nothing to move";
            case PopupViewObservation::Painting:
                return "the input method draws the panel, once a key has set all its labels";
            case PopupViewObservation::AccessibleName:
                return "the panel is the input method's window: the calculator names nothing for assistive technology";
            case PopupViewObservation::ContextMenu:
                return "the input method's panel opens no menu of the calculator's";
            case PopupViewObservation::Fonts:
            case PopupViewObservation::OtherDpi:
                return "the input method draws and scales the panel in its theme's font";
        }
        return {};
    }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Ime, WindowSystemContract, ImeWindowSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Ime, PopupViewContract, ImePopupViewAdapter);

}  // namespace tarbelo::test
