// The headless platform keeps the contracts of the interfaces the driver runs the shipped
// controller on, so that what the driver shows is what a front end would do.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "DialogsContract.h"
#include "HeadlessPlatform.h"
#include "MenuSystemContract.h"
#include "PopupViewContract.h"
#include "TrayShellContract.h"
#include "WindowSystemContract.h"

namespace tarbelo::test {
namespace {

using cli::HeadlessPlatform;

// The editor is the other application and its focus the target, without a caret.
class HeadlessWindowSystemAdapter {
public:
    // One HeadlessPlatform stands behind the interface handed out here and behind the questions
    // below, so what the contract does through System() shows in TakeTyped().
    WindowSystem& System() { return platform_; }
    TargetRef Target() { return HeadlessPlatform::kEditorFocus; }
    DeliveryPath TargetTakes() { return DeliveryPath::PostedCharacters; }
    // The argument is ignored: with one window taking text, this and TakeTypedIntoOther both read
    // the same TakeTyped().
    std::string TakeReceived(std::string_view) { return platform_.TakeTyped(); }
    // The editor's focus is the only window that takes text.
    bool ReceivedElsewhere() { return false; }
    std::vector<Rect> Monitors() { return {{0, 0, 1920, 1080}}; }
    WindowRef OwnWindow() { return HeadlessPlatform::kPopup; }
    WindowRef OtherApplication() {
        // Asking for the other application also changes the platform's state, as the editor is put
        // in front before its reference is returned.
        platform_.EditorInFront(true);
        return HeadlessPlatform::kEditor;
    }
    Rect OtherApplicationRect() { return {}; }
    std::string TakeTypedIntoOther() { return platform_.TakeTyped(); }
    // Does nothing, which is why Lacks gives a reason for Keyboard; the two have to change
    // together.
    void HoldKey(Key, bool) {}
    static std::string_view Lacks(WindowSystemObservation observation) {
        return observation == WindowSystemObservation::Keyboard ? "the headless platform has no keys to hold" : "";
    }

private:
    HeadlessPlatform platform_;
};

class HeadlessPopupViewAdapter {
public:
    PopupView& View() { return platform_; }
    // The argument makes no difference; the answer is the platform's own Shown() state.
    bool OnScreen(bool) { return platform_.Shown(); }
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
            case PopupViewObservation::OtherDpi:
                return "the headless window has no place on a screen";
            case PopupViewObservation::AccessibleName:
                return "nothing reads the headless window";
            case PopupViewObservation::ContextMenu:
                return "the headless window has no menus";
            // Both leave the switch for the general reason at the end, where a value added to the
            // enumeration later would end up as well.
            case PopupViewObservation::Painting:
            case PopupViewObservation::Fonts:
                break;
        }
        return "the headless window draws nothing";
    }

private:
    HeadlessPlatform platform_;
};

class HeadlessMenuSystemAdapter {
public:
    MenuSystem& Menus() { return platform_; }
    std::vector<BuiltItem> Items(MenuRef) { return {}; }
    // The reason is the same for any observation, in keeping with Items, which returns an empty
    // list whatever menu it is asked about.
    static std::string_view Lacks(MenuObservation) { return "the headless shell builds no menus"; }

private:
    HeadlessPlatform platform_;
};

class HeadlessTrayShellAdapter {
public:
    TrayShell& Shell() { return platform_; }
    // Empty for every observation: unlike the other adapters, this one declares nothing missing.
    static std::string_view Lacks(TrayObservation) { return {}; }

private:
    HeadlessPlatform platform_;
};

// No dialog ever opens: every one ends as if cancelled.
class HeadlessDialogsAdapter {
public:
    Dialogs& Shown() { return platform_; }
    // The answer is dropped, since no dialog will come to use it; Lacks says so for every
    // observation.
    void AnswerNextConfigDialog(ConfigAnswer) {}
    static std::string_view Lacks(DialogsObservation) { return "no dialog opens without a desktop"; }

private:
    HeadlessPlatform platform_;
};

// Each line runs one contract's tests with one adapter as the type; the prefix keeps their names
// apart from other instantiations of the same suite. The adapters hold their platform by value, so
// what one has typed or shown is not in another's object.
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, WindowSystemContract, HeadlessWindowSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, PopupViewContract, HeadlessPopupViewAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, MenuSystemContract, HeadlessMenuSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, TrayShellContract, HeadlessTrayShellAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, DialogsContract, HeadlessDialogsAdapter);

}  // namespace
}  // namespace tarbelo::test
