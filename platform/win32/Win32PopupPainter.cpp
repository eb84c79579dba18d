#include "Win32PopupPainter.h"

#include <cstdint>

#include "ScopedWin.h"
#include "Win32Colors.h"
#include "Win32Geometry.h"

namespace tarbelo {

void PaintPopup(HDC dc, const RECT& frame, const PopupLayout& layout, Color background, const PaintedLabels& labels) {
    ScopedBrush brush(CreateSolidBrush(ToColorRef(background)));
    FillRect(dc, &frame, brush ? brush.get() : GetSysColorBrush(COLOR_INFOBK));
    // The panel's single border: a flat one-pixel frame.
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));

    const PopupPanels panels = PopupPanelRects(FromRECT(frame), layout);
    const UINT formats[] = {
        DT_LEFT | DT_SINGLELINE | DT_NOPREFIX,   // the memory marker, the operator under it
        DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX,  // the number
        DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX,  // radix or exponent
    };
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < 3; ++i) {
        RECT text = ToRECT(panels.label[i]);
        const PaintedLabel& label = labels[i];
        if (text.top >= text.bottom || text.left >= text.right) continue;
        if (label.text.empty() && label.secondLine.empty()) continue;
        SelectedObject font(dc, label.font);
        SetTextColor(dc, ToColorRef(label.color));
        DrawTextW(dc, label.text.data(), static_cast<int>(label.text.size()), &text, formats[i]);
        if (label.secondLine.empty()) continue;
        // One line's height down, as a multi-line DrawText would place it.
        TEXTMETRICW metrics{};
        if (!GetTextMetricsW(dc, &metrics)) continue;
        text.top += metrics.tmHeight;
        if (text.top >= text.bottom) continue;
        DrawTextW(dc, label.secondLine.data(), static_cast<int>(label.secondLine.size()), &text, formats[i]);
    }
}

}  // namespace tarbelo
