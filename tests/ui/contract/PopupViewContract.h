// What the window logic relies on from every PopupView, as typed tests. A front end's test
// instantiates them with an adapter of its own:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Win32, PopupViewContract, Win32PopupViewAdapter);
// An adapter makes a fresh, hidden window (throwing Unavailable when it cannot be made here)
// and observes it as the platform sees it. What the platform settles later (X11: the window
// manager's answer) is observed with the value the suite expects, waited for a few seconds at
// most; an adapter whose platform answers at once ignores it:
//   PopupView& View();
//   bool OnScreen(bool expected);               // whether the platform itself shows the window
//   Size Frame();                                // what the window adds around its client area
//   std::optional<Size> MeasuredClient();        // the client area; none when only the view knows it
//   Point MeasuredTopLeft(Point expected);       // where the window is on the screen  (Placement)
//   int Repaints();                              // paintings so far, pending ones done first  (Painting)
//   std::string AccessibleName();                // what assistive technology reads  (AccessibleName)
//   std::optional<MenuId> RightClickMenu();      // the menu a right click in the shown window opens (ContextMenu)
//   std::optional<Point> OnMonitorOfOtherDpi();  // a point whose monitor's DPI is not the first one's (OtherDpi)
//   static std::string_view Lacks(PopupViewObservation);  // why not, or empty
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "ContractTest.h"
#include "PopupView.h"

namespace tarbelo::test {

// Fonts: a label's font changes what MeasureM measures (a stand-in may script its sizes).
enum class PopupViewObservation { Placement, Painting, AccessibleName, ContextMenu, Fonts, OtherDpi };

template <class Adapter>
class PopupViewContract : public ContractTest<Adapter> {
protected:
    // Visible() and the screen agree: a window the logic takes for hidden while it is still
    // mapped takes the keys and covers the target.
    void ExpectShown(bool shown) {
        EXPECT_EQ(this->Subject().View().Visible(), shown);
        EXPECT_EQ(this->Subject().OnScreen(shown), shown) << "the platform shows the window: " << !shown;
    }
};

TYPED_TEST_SUITE_P(PopupViewContract);

namespace contract {

inline PopupLayout LayoutOfClient(Size client) {
    PopupLayout layout;
    layout.client = client;
    layout.infoPanelWidth = client.cx / 8;
    layout.basePanelWidth = client.cx / 5;
    layout.digitPanelWidth = client.cx - 2 - layout.infoPanelWidth - layout.basePanelWidth;
    layout.infoLabelHeight = client.cy - 2;
    layout.digitLabelHeight = (client.cy - 2) / 2;
    layout.baseLabelHeight = (client.cy - 2) / 2;
    return layout;
}

constexpr LabelId kLabels[] = {LabelId::Info, LabelId::Digit, LabelId::Base};

inline Font FontOfSize(int points) {
    Font font;
    font.size = points;
    return font;
}

}  // namespace contract

// The hot key shows the window, a second hot key or a lost activation hides it, and a hide
// may come for a window hidden already (a menu command after the pop-up went away).
TYPED_TEST_P(PopupViewContract, ShowingAndHidingIsWhatTheScreenShows) {
    PopupView& view = this->Subject().View();
    view.ApplyLayout(contract::LayoutOfClient({210, 34}));
    view.MoveTo({120, 300});
    this->ExpectShown(false);
    view.Hide();
    this->ExpectShown(false);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first showing" : "shown again");
        view.ShowInFront();
        this->ExpectShown(true);
        view.ShowInFront();  // in front already
        this->ExpectShown(true);
        view.Hide();
        this->ExpectShown(false);
        view.Hide();
        this->ExpectShown(false);
    }
}

// The logic places a hidden window by its size before showing it.
TYPED_TEST_P(PopupViewContract, ALayoutAppliedGivesAWindowOfClientPlusFrameSize) {
    PopupView& view = this->Subject().View();
    this->ExpectShown(false);
    for (const bool shown : {false, true}) {
        if (shown) {
            view.ShowInFront();
            this->ExpectShown(true);
        }
        for (const Size client : {Size{210, 34}, Size{180, 30}, Size{400, 61}}) {
            SCOPED_TRACE(::testing::Message() << client.cx << "x" << client.cy << (shown ? " shown" : " hidden"));
            view.ApplyLayout(contract::LayoutOfClient(client));
            const Size frame = this->Subject().Frame();
            EXPECT_EQ(view.WindowSize(), (Size{client.cx + frame.cx, client.cy + frame.cy}));
            if (const std::optional<Size> measured = this->Subject().MeasuredClient()) {
                EXPECT_EQ(*measured, client);
            }
        }
    }
    view.Hide();
    this->ExpectShown(false);
}

TYPED_TEST_P(PopupViewContract, AMoveWhileHiddenTakesEffectWithTheShowing) {
    TARBELO_CONTRACT_NEEDS(PopupViewObservation::Placement);
    PopupView& view = this->Subject().View();
    view.ApplyLayout(contract::LayoutOfClient({210, 34}));
    view.MoveTo({120, 300});
    view.MoveTo({140, 310});
    this->ExpectShown(false);
    // A layout in between keeps the place; the last move counts.
    view.ApplyLayout(contract::LayoutOfClient({180, 30}));
    view.ShowInFront();
    this->ExpectShown(true);
    EXPECT_EQ(this->Subject().MeasuredTopLeft({140, 310}), (Point{140, 310}));

    // Shown, a move takes effect at once.
    view.MoveTo({160, 320});
    EXPECT_EQ(this->Subject().MeasuredTopLeft({160, 320}), (Point{160, 320}));

    // Hidden and moved again: shown at the new place.
    view.Hide();
    this->ExpectShown(false);
    view.MoveTo({100, 200});
    view.ShowInFront();
    this->ExpectShown(true);
    EXPECT_EQ(this->Subject().MeasuredTopLeft({100, 200}), (Point{100, 200}));
    view.Hide();
    this->ExpectShown(false);
}

// The logic sets all three labels after every key.
TYPED_TEST_P(PopupViewContract, SettingTheSameLabelTextAgainRepaintsNothing) {
    TARBELO_CONTRACT_NEEDS(PopupViewObservation::Painting);
    PopupView& view = this->Subject().View();
    view.ApplyLayout(contract::LayoutOfClient({210, 34}));
    view.ShowInFront();
    this->ExpectShown(true);
    for (const LabelId label : contract::kLabels) {
        SCOPED_TRACE(static_cast<int>(label));
        view.SetLabelText(label, "12.");
        const int painted = this->Subject().Repaints();
        view.SetLabelText(label, "12.");
        EXPECT_EQ(this->Subject().Repaints(), painted);
        view.SetLabelText(label, "123.");
        EXPECT_GT(this->Subject().Repaints(), painted);
    }
    view.Hide();
}

// The layout is made from these sizes: a label's own font, and nothing else, changes its size.
TYPED_TEST_P(PopupViewContract, TheLetterMIsMeasuredInItsLabelsFont) {
    PopupView& view = this->Subject().View();
    for (const LabelId label : contract::kLabels) {
        SCOPED_TRACE(static_cast<int>(label));
        const Size m = view.MeasureM(label);
        EXPECT_GT(m.cx, 0);
        EXPECT_GT(m.cy, 0);
        EXPECT_EQ(view.MeasureM(label), m);
    }

    TARBELO_CONTRACT_NEEDS(PopupViewObservation::Fonts);
    view.SetLabelFont(LabelId::Info, contract::FontOfSize(9));
    view.SetLabelFont(LabelId::Digit, contract::FontOfSize(9));
    const Size info = view.MeasureM(LabelId::Info);
    const Size small = view.MeasureM(LabelId::Digit);
    view.SetLabelFont(LabelId::Digit, contract::FontOfSize(27));
    const Size large = view.MeasureM(LabelId::Digit);
    EXPECT_GT(large.cx, small.cx);
    EXPECT_GT(large.cy, small.cy);
    EXPECT_EQ(view.MeasureM(LabelId::Info), info);
    view.SetLabelFont(LabelId::Digit, contract::FontOfSize(9));
    EXPECT_EQ(view.MeasureM(LabelId::Digit), small);
}

// A screen reader reads the display from the window's name, which follows every key.
TYPED_TEST_P(PopupViewContract, TheAccessibleNameIsTheLastOneSet) {
    TARBELO_CONTRACT_NEEDS(PopupViewObservation::AccessibleName);
    PopupView& view = this->Subject().View();
    const char* const names[] = {
        "0 DEC",
        "-1,234.5 M+ DEC",
        "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC HEX",  // エラー
    };
    for (const bool shown : {false, true}) {
        if (shown) view.ShowInFront();
        for (const char* name : names) {
            SCOPED_TRACE(::testing::Message() << '"' << name << '"' << (shown ? " shown" : " hidden"));
            view.SetAccessibleName(name);
            EXPECT_EQ(this->Subject().AccessibleName(), std::string(name));
        }
    }
    view.Hide();
}

// Without a tray icon the pop-up's own menu offers what the tray's did.
TYPED_TEST_P(PopupViewContract, ARightClickOpensTheContextMenuSetLast) {
    TARBELO_CONTRACT_NEEDS(PopupViewObservation::ContextMenu);
    PopupView& view = this->Subject().View();
    view.ApplyLayout(contract::LayoutOfClient({210, 34}));
    view.MoveTo({120, 300});
    view.ShowInFront();
    this->ExpectShown(true);
    for (const MenuId menu : {MenuId::ContextWithoutIcon, MenuId::Context, MenuId::ContextWithoutIcon}) {
        SCOPED_TRACE(static_cast<int>(menu));
        view.SetContextMenu(menu);
        EXPECT_EQ(this->Subject().RightClickMenu(), std::optional<MenuId>(menu));
    }
    view.Hide();
}

// The hot key asks before each placement; only a change of DPI makes the logic lay out again,
// and then the letter M is measured at the new DPI.
TYPED_TEST_P(PopupViewContract, OnlyAMonitorOfAnotherDpiChangesTheMeasures) {
    PopupView& view = this->Subject().View();
    const Point home{100, 100};
    view.UseDpiOfMonitorAt(home);
    const Size m = view.MeasureM(LabelId::Digit);
    EXPECT_FALSE(view.UseDpiOfMonitorAt(home));
    EXPECT_FALSE(view.UseDpiOfMonitorAt({home.x + 1, home.y + 1}));
    EXPECT_EQ(view.MeasureM(LabelId::Digit), m);

    TARBELO_CONTRACT_NEEDS(PopupViewObservation::OtherDpi);
    const std::optional<Point> other = this->Subject().OnMonitorOfOtherDpi();
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(view.UseDpiOfMonitorAt(*other));
    EXPECT_NE(view.MeasureM(LabelId::Digit), m);
    EXPECT_FALSE(view.UseDpiOfMonitorAt(*other));
    EXPECT_TRUE(view.UseDpiOfMonitorAt(home));
    EXPECT_EQ(view.MeasureM(LabelId::Digit), m);
}

REGISTER_TYPED_TEST_SUITE_P(PopupViewContract, ShowingAndHidingIsWhatTheScreenShows,
                            ALayoutAppliedGivesAWindowOfClientPlusFrameSize, AMoveWhileHiddenTakesEffectWithTheShowing,
                            SettingTheSameLabelTextAgainRepaintsNothing, TheLetterMIsMeasuredInItsLabelsFont,
                            TheAccessibleNameIsTheLastOneSet, ARightClickOpensTheContextMenuSetLast,
                            OnlyAMonitorOfAnotherDpiChangesTheMeasures);

}  // namespace tarbelo::test
