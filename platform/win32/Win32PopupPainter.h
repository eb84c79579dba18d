// How the pop-up looks, for the pop-up itself and for the configuration dialog's preview: the
// background, the flat frame and the three labels, each on the bottom of its panel.
#pragma once

#include <windows.h>

#include <array>
#include <string_view>

#include "Font.h"
#include "PopupView.h"
#include "ScopedWin.h"

namespace tarbelo {

// One label as painted; the font is the caller's. The info label has a second line, under
// the first.
struct PaintedLabel {
    HFONT font = nullptr;
    Color color = kBlack;
    std::wstring_view text;
    std::wstring_view secondLine;
};

// Indexed by LabelId.
using PaintedLabels = std::array<PaintedLabel, 3>;

// Paints the pop-up into frame, the panel's outer rectangle, which may reach beyond the DC.
void PaintPopup(HDC dc, const RECT& frame, const PopupLayout& layout, Color background, const PaintedLabels& labels);

// Answers WM_PAINT with paint(dc) drawn through a bitmap of the client area, so that a refresh
// after every key does not flicker; straight into the window when no bitmap can be had.
template <typename Paint>
void PaintThroughBitmap(HWND window, Paint paint) {
    PaintSession session(window);
    RECT client{};
    GetClientRect(window, &client);
    ScopedMemoryDC memory(CreateCompatibleDC(session.dc()));
    ScopedBitmap bitmap(CreateCompatibleBitmap(session.dc(), client.right, client.bottom));
    if (!memory || !bitmap) {
        paint(session.dc());
        return;
    }
    SelectedObject selected(memory.get(), bitmap.get());
    paint(memory.get());
    BitBlt(session.dc(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

}  // namespace tarbelo
