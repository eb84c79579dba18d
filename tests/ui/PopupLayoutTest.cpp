// The pop-up's geometry: the window's sizes from the letter M, the panels inside its frame and
// the configuration dialog's preview of it.
#include "PopupLayout.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tarbelo {
namespace {

TEST(PopupLayout, TheWindowHasRoomFor16DigitsThreeInfoAndFiveBaseLettersAndItsFrame) {
    // M: digit 10x20, info 5x8 (two lines), base 8x14.
    const PopupLayout layout = LayoutFromMSizes(LabelMSizes{{5, 8}, {10, 20}, {8, 14}});
    EXPECT_EQ(layout, (PopupLayout{{217, 22}, 15, 40, 160, 16, 20, 14}));
    // The info label's two lines may be the tallest.
    EXPECT_EQ(LayoutFromMSizes(LabelMSizes{{5, 30}, {10, 20}, {8, 14}}).client.cy, 62);
    // Absurd fonts stay within GDI's coordinates.
    const PopupLayout absurd = LayoutFromMSizes(LabelMSizes{{INT32_MAX, INT32_MAX}, {-7, -7}, {INT32_MAX, 1}});
    EXPECT_EQ(absurd.client, (Size{32767, 32767}));
    EXPECT_EQ(absurd.digitPanelWidth, 0);
}

TEST(PopupLayout, PanelsLieSideBySideInsideTheFrameAndEachLabelOnTheBottomOfItsPanel) {
    const PopupLayout layout{{217, 22}, 15, 40, 160, 16, 20, 14};
    const PopupPanels parts = PopupPanelRects(Rect{100, 50, 317, 72}, layout);
    EXPECT_EQ(parts.panel[0], (Rect{101, 51, 116, 71}));  // info
    EXPECT_EQ(parts.panel[1], (Rect{116, 51, 276, 71}));  // digit: what the others leave
    EXPECT_EQ(parts.panel[2], (Rect{276, 51, 316, 71}));  // base
    EXPECT_EQ(parts.label[0], (Rect{101, 55, 116, 71}));
    EXPECT_EQ(parts.label[1], (Rect{116, 51, 276, 71}));  // taller than its panel: the whole panel
    EXPECT_EQ(parts.label[2], (Rect{276, 57, 316, 71}));
    // A frame too narrow for the side panels: they never overlap or turn around.
    const PopupPanels narrow = PopupPanelRects(Rect{0, 0, 30, 22}, layout);
    EXPECT_EQ(narrow.panel[0], (Rect{1, 1, 16, 21}));
    EXPECT_EQ(narrow.panel[1], (Rect{16, 1, 16, 21}));
    EXPECT_EQ(narrow.panel[2], (Rect{16, 1, 29, 21}));
}

TEST(PopupLayout, PreviewIsSizedFromTheLetterMAndCentredInItsFrame) {
    struct Case {
        Size digit, info, base, frame;
        PreviewLayout expected;
    } cases[] = {
        // panel; client, info, base and digit panel widths, info, digit and base label heights
        {{10, 20}, {5, 8}, {8, 14}, {396, 105}, {{91, 41, 305, 63}, {{214, 22}, 15, 40, 157, 16, 20, 14}}},
        // Odd sizes: each half is rounded down on its own.
        {{9, 17}, {5, 11}, {7, 13}, {395, 105}, {{100, 40, 294, 64}, {{194, 24}, 15, 35, 142, 22, 17, 13}}},
        // Wider than the frame: centred with a negative left, both ends cut off.
        {{30, 40}, {5, 8}, {8, 14}, {396, 105}, {{-69, 31, 465, 73}, {{534, 42}, 15, 40, 477, 16, 40, 14}}},
        // Taller too: a negative top.
        {{30, 130}, {5, 8}, {8, 14}, {396, 105}, {{-69, -14, 465, 118}, {{534, 132}, 15, 40, 477, 16, 130, 14}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdjustPreview(LabelMSizes{c.info, c.digit, c.base}, c.frame), c.expected)
            << c.expected.layout.client.cx;
    }
}

TEST(PopupLayout, APreviewOfAbsurdFontsStaysWithinGdiCoordinates) {
    const PreviewLayout preview =
        AdjustPreview(LabelMSizes{{INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX}, {-5, -5}}, {396, 105});
    EXPECT_EQ(preview.layout.client, (Size{32767, 32767}));
    EXPECT_EQ(preview.layout.basePanelWidth, 0);
    EXPECT_EQ(preview.panel.left, 198 - 16383);
}

TEST(PopupLayout, APreviewClickHitsALabelOrElseTheBackground) {
    const PreviewLayout preview = AdjustPreview(LabelMSizes{{5, 8}, {10, 20}, {8, 14}}, Size{396, 105});
    // panel {91, 41, 305, 63}: info 92..107, digit 107..264, base 264..304; labels on the bottom.
    const struct {
        Point at;
        PreviewPart part;
    } cases[] = {
        {{10, 10}, PreviewPart::None},  {{91, 41}, PreviewPart::Back},   {{95, 60}, PreviewPart::Info},
        {{95, 44}, PreviewPart::Back},  {{200, 50}, PreviewPart::Digit}, {{300, 60}, PreviewPart::Base},
        {{300, 45}, PreviewPart::Back}, {{305, 50}, PreviewPart::None},
    };
    for (const auto& c : cases) EXPECT_EQ(HitPreview(preview, c.at), c.part) << c.at.x << "," << c.at.y;
}

}  // namespace
}  // namespace tarbelo
