// Placement at the caret and the layout arithmetic with hostile platform answers: any caret,
// any monitor rectangle, any glyph size. The window lies on the monitor whenever it fits, and
// otherwise keeps its left and top edges on it; every layout size is a real window size.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "FuzzPlatform.h"
#include "PopupController.h"
#include "PopupPlacement.h"
#include "UsKeyboard.h"

namespace tarbelo::test {
namespace {

std::string RectText(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

void CheckLayout(const PopupLayout& l, bool soundGlyphs) {
    const auto real = [](std::int32_t n) { return n >= 0 && n <= 32767; };
    Check(real(l.client.cx) && real(l.client.cy) && real(l.infoPanelWidth) && real(l.basePanelWidth) &&
              real(l.digitPanelWidth) && real(l.infoLabelHeight) && real(l.digitLabelHeight) && real(l.baseLabelHeight),
          "every layout size lies in 0..32767");
    // The panels sit side by side inside the client area and each label fits its height; a
    // negative glyph size (no font has one) only has to give sizes in range.
    if (!soundGlyphs) return;
    const std::int64_t panels = std::int64_t{l.infoPanelWidth} + l.basePanelWidth + l.digitPanelWidth;
    Check(l.client.cx == 32767 || l.client.cx >= panels, "the panels fit the client width");
    Check(l.client.cy >= l.digitLabelHeight && l.client.cy >= l.infoLabelHeight && l.client.cy >= l.baseLabelHeight,
          "the labels fit the client height");
}

// After a placement: on the monitor where the window fits, its left and top edges on it where not.
void CheckPlacement(const FuzzPlatform& p, const char* what) {
    if (!p.lastMonitor || !p.left || !p.top) Fail("a placement asks for the monitor and sets both edges", what);
    const Rect m = *p.lastMonitor;
    if (m.right < m.left || m.bottom < m.top) return;  // no sound monitor: any place will do
    const Size w = p.layout ? p.layout->client : Size{};
    const std::int64_t left = *p.left;
    const std::int64_t top = *p.top;
    const std::string detail = std::string(what) + ": monitor " + RectText(m) + " window " + std::to_string(w.cx) +
                               "x" + std::to_string(w.cy) + " at " + std::to_string(left) + "," + std::to_string(top);
    if (std::int64_t{w.cx} <= std::int64_t{m.right} - m.left) {
        Check(left >= m.left && left + w.cx <= m.right, "a window that fits lies on the monitor (x)", detail);
    } else {
        Check(left == m.left, "a window wider than the monitor keeps its left edge on it", detail);
    }
    if (std::int64_t{w.cy} <= std::int64_t{m.bottom} - m.top) {
        Check(top >= m.top && top + w.cy <= m.bottom, "a window that fits lies on the monitor (y)", detail);
    } else {
        Check(top == m.top, "a window taller than the monitor keeps its top edge on it", detail);
    }
}

}  // namespace
}  // namespace tarbelo::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarbelo;
    using namespace tarbelo::test;
    FuzzInput in(data, size);
    FuzzPlatform platform(&in);
    NullSettingsStore store;
    PopupController controller(platform.Platform(), store);
    controller.Start();
    PopupPlacement placement(platform, platform, platform, [&controller] { controller.OnDpiChanged(); });
    if (platform.layout) CheckLayout(*platform.layout, platform.layoutFromSoundGlyphs);

    for (int step = 0; step < 32 && !in.Empty(); ++step) {
        platform.lastMonitor.reset();
        platform.left.reset();
        platform.top.reset();
        switch (in.Byte() % 6) {
            case 0:
            case 1: {
                controller.OnHotKey();
                // A press while the pop-up is in front hides it; any other shows it, placed.
                if (platform.visible) CheckPlacement(platform, "hot key");
                break;
            }
            case 2:
                controller.AdjustLayout();
                break;
            case 3:
                controller.OnDpiChanged();
                break;
            case 4: {
                const std::int32_t x = in.Coordinate();
                const std::int32_t y = in.Coordinate();
                placement.MoveWithinScreen(x, y, Point{x, y});
                CheckPlacement(platform, "move");
                break;
            }
            default: {
                const auto key = static_cast<Key>(in.Byte());
                const UsModifiers modifiers{in.Bool(), in.Bool(), false};
                controller.OnKeyDown(UsKeyPress(key, modifiers));
                break;
            }
        }
        if (platform.layout) CheckLayout(*platform.layout, platform.layoutFromSoundGlyphs);
    }
    return 0;
}
