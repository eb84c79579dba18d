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

class HeadlessWindowSystemAdapter {
public:
    WindowSystem& System() { return platform_; }
    TargetRef Target() { return HeadlessPlatform::kEditorFocus; }
    std::string TakeReceived() { return platform_.TakeTyped(); }
    // The editor's focus is the only window that takes text.
    bool ReceivedElsewhere() { return false; }
    std::vector<Rect> Monitors() { return {{0, 0, 1920, 1080}}; }

private:
    HeadlessPlatform platform_;
};

class HeadlessPopupViewAdapter {
public:
    PopupView& View() { return platform_; }
    Size Frame() { return {}; }
    std::optional<Size> MeasuredClient() { return std::nullopt; }
    Point MeasuredTopLeft() { return {}; }
    int Repaints() { return 0; }
    static std::string_view Lacks(PopupViewObservation observation) {
        return observation == PopupViewObservation::Placement ? "the headless window has no place on a screen"
                                                              : "the headless window draws nothing";
    }

private:
    HeadlessPlatform platform_;
};

class HeadlessMenuSystemAdapter {
public:
    MenuSystem& Menus() { return platform_; }
    std::vector<BuiltItem> Items(MenuRef) { return {}; }
    static std::string_view Lacks(MenuObservation) { return "the headless shell builds no menus"; }

private:
    HeadlessPlatform platform_;
};

class HeadlessTrayShellAdapter {
public:
    TrayShell& Shell() { return platform_; }
    static std::string_view Lacks(TrayObservation) { return {}; }

private:
    HeadlessPlatform platform_;
};

// No dialog ever opens: every one ends as if cancelled.
class HeadlessDialogsAdapter {
public:
    Dialogs& Shown() { return platform_; }
    void AnswerNextConfigDialog(ConfigAnswer) {}
    static std::string_view Lacks(DialogsObservation) { return "no dialog opens without a desktop"; }

private:
    HeadlessPlatform platform_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Headless, WindowSystemContract, HeadlessWindowSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, PopupViewContract, HeadlessPopupViewAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, MenuSystemContract, HeadlessMenuSystemAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, TrayShellContract, HeadlessTrayShellAdapter);
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, DialogsContract, HeadlessDialogsAdapter);

}  // namespace
}  // namespace tarbelo::test
