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

class FakeWindowSystemAdapter {
public:
    FakeWindowSystemAdapter() { fake_.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}; }
    WindowSystem& System() { return fake_; }
    TargetRef Target() { return kTarget; }
    std::string TakeReceived() { return std::exchange(fake_.delivered[kTarget], std::string()); }
    bool ReceivedElsewhere() {
        for (const auto& [target, text] : fake_.delivered) {
            if (target != kTarget && !text.empty()) return true;
        }
        return false;
    }
    std::vector<Rect> Monitors() { return fake_.monitors; }

private:
    static constexpr TargetRef kTarget{7};
    FakePlatform fake_;
};

class FakePopupViewAdapter {
public:
    PopupView& View() { return fake_; }
    Size Frame() { return {}; }  // none, as the pop-up of every front end
    std::optional<Size> MeasuredClient() { return std::nullopt; }
    Point MeasuredTopLeft() { return fake_.position; }
    int Repaints() { return fake_.repaints; }
    static std::string_view Lacks(PopupViewObservation) { return {}; }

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
