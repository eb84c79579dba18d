/*
 * Turns the size of the letter M in three fonts into pixel geometry. LayoutFromMSizes gives the
 * client size, the panel widths and the label heights, and PopupPanelRects cuts a frame into three
 * panels side by side by those numbers. The preview builds on the same two steps: AdjustPreview
 * changes the widths and centres the result, and HitPreview cuts that panel again to name the part
 * under a point. Nothing is stored between calls.
 */
#include "PopupLayout.h"

#include <algorithm>

namespace tarbelo {

namespace {

constexpr std::size_t Index(LabelId id) { return static_cast<std::size_t>(id); }

// Right and bottom lie outside, so a point on the edge two panels share hits just the right-hand
// one.
bool Contains(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

std::string_view LabelCharacters(LabelId label) {
    switch (label) {
        case LabelId::Info:
            // M, M+, M-; then +, -, ×, ÷ (full width and Latin-1), OR, AND, XOR.
            return "M+-\uFF0B\uFF0D\u00D7\u00F7ORANDX";
        case LabelId::Digit:
            // Every radix's digits, the point, the sign and the error text "- E -".
            return "0123456789ABCDEF.-+ ";
        case LabelId::Base:
            // DEC HEX BIN OCT, or an exponent such as E+123.
            return "DECHXBINOT+-0123456789";
    }
    return {};
}

std::int32_t LayoutPixels(std::int64_t n) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, 32767)); }

PopupLayout LayoutFromMSizes(const LabelMSizes& m) {
    // 64 bits and clamped: a font may report any size, and the products must not wrap.
    const std::int64_t digitWidth = 16 * std::int64_t{m.digit.cx};
    const std::int64_t infoWidth = 3 * std::int64_t{m.info.cx};
    const std::int64_t baseWidth = 5 * std::int64_t{m.base.cx};
    PopupLayout layout;
    layout.digitLabelHeight = LayoutPixels(m.digit.cy);
    layout.infoLabelHeight = LayoutPixels(2 * std::int64_t{m.info.cy});
    layout.baseLabelHeight = LayoutPixels(m.base.cy);
    layout.client.cx = LayoutPixels(digitWidth + infoWidth + baseWidth + 2);
    // Uses the heights clamped above: the tallest label fills its panel, and the 2 is the frame's
    // top and bottom line.
    layout.client.cy = LayoutPixels(
        std::int64_t{std::max({layout.digitLabelHeight, layout.infoLabelHeight, layout.baseLabelHeight})} + 2);
    layout.infoPanelWidth = LayoutPixels(infoWidth);
    layout.basePanelWidth = LayoutPixels(baseWidth);
    layout.digitPanelWidth = LayoutPixels(digitWidth);
    return layout;
}

PopupPanels PopupPanelRects(const Rect& frame, const PopupLayout& layout) {
    const Rect inner{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    const std::int32_t infoRight = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{inner.left} + layout.infoPanelWidth, inner.right));
    // When width runs short the digits give way first, then the base panel: with info and base
    // widths of 24 and 30, a frame from 0 to 40 puts infoRight at 25 and baseLeft at 25 instead of
    // 9, so the digit panel is empty rather than inverted.
    const std::int32_t baseLeft =
        static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{inner.right} - layout.basePanelWidth, infoRight));
    PopupPanels panels{};
    panels.panel[Index(LabelId::Info)] = {inner.left, inner.top, infoRight, inner.bottom};
    panels.panel[Index(LabelId::Digit)] = {infoRight, inner.top, baseLeft, inner.bottom};
    panels.panel[Index(LabelId::Base)] = {baseLeft, inner.top, inner.right, inner.bottom};
    // Must keep the order of LabelId, since i indexes the panels as well.
    const std::int32_t heights[] = {layout.infoLabelHeight, layout.digitLabelHeight, layout.baseLabelHeight};
    for (std::size_t i = 0; i < 3; ++i) {
        // Each label sits on the bottom of its panel.
        Rect label = panels.panel[i];
        label.top = std::max(label.bottom - heights[i], label.top);
        panels.label[i] = label;
    }
    return panels;
}

PreviewLayout AdjustPreview(const LabelMSizes& m, Size frame) {
    PreviewLayout preview;
    PopupLayout& layout = preview.layout;
    layout = LayoutFromMSizes(m);
    layout.client.cx =
        LayoutPixels(16 * std::int64_t{m.digit.cx} + 4 * std::int64_t{m.info.cx} + 4 * std::int64_t{m.base.cx} + 2);
    // Replaces the width from LayoutFromMSizes, because client.cx has just changed. With M widths
    // of 8, 10 and 6 for info, digit and base, client.cx is 218 and the digit panel gets 218 - 2 -
    // 24 - 30 = 162.
    layout.digitPanelWidth =
        LayoutPixels(std::int64_t{layout.client.cx} - 2 - layout.infoPanelWidth - layout.basePanelWidth);

    // Centred by integer halves, each taken on its own.
    preview.panel.left = frame.cx / 2 - layout.client.cx / 2;
    preview.panel.top = frame.cy / 2 - layout.client.cy / 2;
    preview.panel.right = preview.panel.left + layout.client.cx;
    preview.panel.bottom = preview.panel.top + layout.client.cy;
    return preview;
}

PreviewPart HitPreview(const PreviewLayout& preview, Point p) {
    if (!Contains(preview.panel, p)) return PreviewPart::None;
    const PopupPanels parts = PopupPanelRects(preview.panel, preview.layout);
    if (Contains(parts.label[Index(LabelId::Info)], p)) return PreviewPart::Info;
    if (Contains(parts.label[Index(LabelId::Digit)], p)) return PreviewPart::Digit;
    if (Contains(parts.label[Index(LabelId::Base)], p)) return PreviewPart::Base;
    // The one-pixel border, or the space above a label shorter than its panel.
    return PreviewPart::Back;
}

}  // namespace tarbelo
