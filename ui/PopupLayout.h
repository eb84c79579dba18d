// The pop-up's geometry, portable: the sizes its labels need from the size of "M" in their
// fonts, the panels inside its frame, and the configuration dialog's preview of it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "PlatformTypes.h"

namespace tarbelo {

enum class LabelId { Info, Digit, Base };

// Every character the label can show, UTF-8: digits of every radix, the error text, exponents,
// radix names, the memory marks and the operator signs (full-width ones included). A display
// font that lacks one of them falls back to a face that has them all.
std::string_view LabelCharacters(LabelId label);

// Sizes the layout decides, in pixels.
struct PopupLayout {
    Size client;
    std::int32_t infoPanelWidth = 0;
    std::int32_t basePanelWidth = 0;
    std::int32_t digitPanelWidth = 0;
    std::int32_t infoLabelHeight = 0;
    std::int32_t digitLabelHeight = 0;
    std::int32_t baseLabelHeight = 0;
    friend bool operator==(const PopupLayout&, const PopupLayout&) = default;
};

// A window size in pixels from 64-bit arithmetic on glyph sizes a font may report at will:
// clamped to 0..32767, where GDI coordinates end anyway.
std::int32_t LayoutPixels(std::int64_t n);

// The width and height of "M" in each label's font.
struct LabelMSizes {
    Size info;
    Size digit;
    Size base;
};

// Room for 16 digits, 3 info and 5 base letters, the info label two lines high (the memory
// sign over the operator), and a one-pixel frame around it all.
PopupLayout LayoutFromMSizes(const LabelMSizes& m);

// The panels inside the frame, and the part of each that its label covers (what a click on the
// label hits), indexed by LabelId.
struct PopupPanels {
    std::array<Rect, 3> panel;
    std::array<Rect, 3> label;
};
PopupPanels PopupPanelRects(const Rect& frame, const PopupLayout& layout);

// The preview of the pop-up inside the configuration dialog's frame.
struct PreviewLayout {
    Rect panel;          // in the frame; left and top are negative when it is the larger
    PopupLayout layout;  // client is the panel's size
    friend bool operator==(const PreviewLayout&, const PreviewLayout&) = default;
};

// The preview is wider than the window (4 info and 4 base letters' room instead of 3 and 5):
// the digit panel takes what the other two leave. Centred in the frame.
PreviewLayout AdjustPreview(const LabelMSizes& m, Size frame);

// Which part of the preview a point of its frame hits.
enum class PreviewPart { None, Back, Info, Digit, Base };
PreviewPart HitPreview(const PreviewLayout& preview, Point p);

}  // namespace tarbelo
