// What the window logic relies on from every PopupView, as typed tests. A front end's test
// instantiates them with an adapter of its own:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Win32, PopupViewContract, Win32PopupViewAdapter);
// An adapter makes a fresh, hidden window (throwing Unavailable when it cannot be made here)
// and observes it as the platform sees it:
//   PopupView& View();
//   Size Frame();                          // what the window adds around its client area
//   std::optional<Size> MeasuredClient();  // the client area; none when only the view knows it
//   Point MeasuredTopLeft();               // where the window is on the screen  (Placement)
//   int Repaints();                        // paintings so far, pending ones done first  (Painting)
//   static std::string_view Lacks(PopupViewObservation);  // why not, or empty
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "ContractTest.h"
#include "PopupView.h"

namespace tarbelo::test {

enum class PopupViewObservation { Placement, Painting };

template <class Adapter>
class PopupViewContract : public ContractTest<Adapter> {};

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

}  // namespace contract

// The logic places a hidden window by its size before showing it.
TYPED_TEST_P(PopupViewContract, ALayoutAppliedGivesAWindowOfClientPlusFrameSize) {
    PopupView& view = this->A().View();
    EXPECT_FALSE(view.Visible());
    for (const bool shown : {false, true}) {
        if (shown) view.ShowInFront();
        for (const Size client : {Size{210, 34}, Size{180, 30}, Size{400, 61}}) {
            SCOPED_TRACE(::testing::Message() << client.cx << "x" << client.cy << (shown ? " shown" : " hidden"));
            view.ApplyLayout(contract::LayoutOfClient(client));
            const Size frame = this->A().Frame();
            EXPECT_EQ(view.WindowSize(), (Size{client.cx + frame.cx, client.cy + frame.cy}));
            if (const std::optional<Size> measured = this->A().MeasuredClient()) {
                EXPECT_EQ(*measured, client);
            }
        }
    }
    view.Hide();
    EXPECT_FALSE(view.Visible());
}

TYPED_TEST_P(PopupViewContract, AMoveWhileHiddenTakesEffectWithTheShowing) {
    TARBELO_CONTRACT_NEEDS(PopupViewObservation::Placement);
    PopupView& view = this->A().View();
    view.ApplyLayout(contract::LayoutOfClient({210, 34}));
    view.MoveTo({120, 300});
    view.MoveTo({140, 310});
    EXPECT_FALSE(view.Visible());
    // A layout in between keeps the place; the last move counts.
    view.ApplyLayout(contract::LayoutOfClient({180, 30}));
    view.ShowInFront();
    EXPECT_TRUE(view.Visible());
    EXPECT_EQ(this->A().MeasuredTopLeft(), (Point{140, 310}));

    // Shown, a move takes effect at once.
    view.MoveTo({160, 320});
    EXPECT_EQ(this->A().MeasuredTopLeft(), (Point{160, 320}));

    // Hidden and moved again: shown at the new place.
    view.Hide();
    view.MoveTo({100, 200});
    view.ShowInFront();
    EXPECT_EQ(this->A().MeasuredTopLeft(), (Point{100, 200}));
    view.Hide();
}

// The logic sets all three labels after every key.
TYPED_TEST_P(PopupViewContract, SettingTheSameLabelTextAgainRepaintsNothing) {
    TARBELO_CONTRACT_NEEDS(PopupViewObservation::Painting);
    PopupView& view = this->A().View();
    view.ApplyLayout(contract::LayoutOfClient({210, 34}));
    view.ShowInFront();
    for (const LabelId label : {LabelId::Info, LabelId::Digit, LabelId::Base}) {
        SCOPED_TRACE(static_cast<int>(label));
        view.SetLabelText(label, "12.");
        const int painted = this->A().Repaints();
        view.SetLabelText(label, "12.");
        EXPECT_EQ(this->A().Repaints(), painted);
        view.SetLabelText(label, "123.");
        EXPECT_GT(this->A().Repaints(), painted);
    }
    view.Hide();
}

REGISTER_TYPED_TEST_SUITE_P(PopupViewContract, ALayoutAppliedGivesAWindowOfClientPlusFrameSize,
                            AMoveWhileHiddenTakesEffectWithTheShowing, SettingTheSameLabelTextAgainRepaintsNothing);

}  // namespace tarbelo::test
