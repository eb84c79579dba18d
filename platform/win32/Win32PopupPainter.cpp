#include "Win32PopupPainter.h"

#include <algorithm>
#include <cstdint>

#include "ScopedWin.h"

namespace tarbelo {

namespace {

constexpr std::size_t Index(LabelId id) { return static_cast<std::size_t>(id); }

}  // namespace

COLORREF ResolveColor(Color color) {
    const auto bits = static_cast<std::uint32_t>(color);
    if (bits & 0x80000000u) return GetSysColor(static_cast<int>(bits & 0xFFu));
    return static_cast<COLORREF>(bits & 0x00FFFFFFu);
}

PopupPanels PopupPanelRects(const RECT& frame, const PopupLayout& layout) {
    const RECT inner{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    const LONG infoRight = std::min<LONG>(inner.left + layout.infoPanelWidth, inner.right);
    const LONG baseLeft = std::max<LONG>(inner.right - layout.basePanelWidth, infoRight);
    PopupPanels panels{};
    panels.panel[Index(LabelId::Info)] = {inner.left, inner.top, infoRight, inner.bottom};
    panels.panel[Index(LabelId::Digit)] = {infoRight, inner.top, baseLeft, inner.bottom};
    panels.panel[Index(LabelId::Base)] = {baseLeft, inner.top, inner.right, inner.bottom};
    const std::int32_t heights[] = {layout.infoLabelHeight, layout.digitLabelHeight, layout.baseLabelHeight};
    for (std::size_t i = 0; i < 3; ++i) {
        // Each label sits on the bottom of its panel.
        RECT label = panels.panel[i];
        label.top = std::max<LONG>(label.bottom - heights[i], label.top);
        panels.label[i] = label;
    }
    return panels;
}

void PaintPopup(HDC dc, const RECT& frame, const PopupLayout& layout, Color background,
                const PaintedLabels& labels) {
    ScopedBrush brush(CreateSolidBrush(ResolveColor(background)));
    FillRect(dc, &frame, brush ? brush.get() : GetSysColorBrush(COLOR_INFOBK));
    // The panel's single border: a flat one-pixel frame.
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));

    const PopupPanels panels = PopupPanelRects(frame, layout);
    const UINT formats[] = {
        DT_LEFT | DT_NOPREFIX,                   // two lines: the memory marker over the operator
        DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX,  // the number
        DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX,  // radix or exponent
    };
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < 3; ++i) {
        RECT text = panels.label[i];
        const PaintedLabel& label = labels[i];
        if (text.top >= text.bottom || text.left >= text.right || label.text.empty()) continue;
        SelectedObject font(dc, label.font);
        SetTextColor(dc, ResolveColor(label.color));
        DrawTextW(dc, label.text.data(), static_cast<int>(label.text.size()), &text, formats[i]);
    }
}

}  // namespace tarbelo
