#include "Win32PopupPainter.h"

#include <cstdint>

#include "ScopedWin.h"
#include "Win32Geometry.h"

namespace tarbelo {

COLORREF ResolveColor(Color color) {
    const auto bits = static_cast<std::uint32_t>(color);
    if (bits & 0x80000000u) return GetSysColor(static_cast<int>(bits & 0xFFu));
    return static_cast<COLORREF>(bits & 0x00FFFFFFu);
}

void PaintPopup(HDC dc, const RECT& frame, const PopupLayout& layout, Color background,
                const PaintedLabels& labels) {
    ScopedBrush brush(CreateSolidBrush(ResolveColor(background)));
    FillRect(dc, &frame, brush ? brush.get() : GetSysColorBrush(COLOR_INFOBK));
    // The panel's single border: a flat one-pixel frame.
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));

    const PopupPanels panels = PopupPanelRects(FromRECT(frame), layout);
    const UINT formats[] = {
        DT_LEFT | DT_NOPREFIX,                   // two lines: the memory marker over the operator
        DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX,  // the number
        DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX,  // radix or exponent
    };
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < 3; ++i) {
        RECT text = ToRECT(panels.label[i]);
        const PaintedLabel& label = labels[i];
        if (text.top >= text.bottom || text.left >= text.right || label.text.empty()) continue;
        SelectedObject font(dc, label.font);
        SetTextColor(dc, ResolveColor(label.color));
        DrawTextW(dc, label.text.data(), static_cast<int>(label.text.size()), &text, formats[i]);
    }
}

}  // namespace tarbelo
