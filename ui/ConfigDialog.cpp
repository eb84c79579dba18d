#include "ConfigDialog.h"

#include <algorithm>

#include "DefaultFonts.h"

namespace tarbelo {

ConfigValues FromSettings(const Settings& settings) {
    ConfigValues values;
    values.hotKey = settings.hotKey;
    values.digitFont = settings.digitFont;
    values.infoFont = settings.infoFont;
    values.baseFont = settings.baseFont;
    values.backColor = settings.backColor;
    values.noDirectEnter = settings.noDirectEnter;
    values.valueRecycle = settings.valueRecycle;
    values.showMemorySign = settings.showMemorySign;
    return values;
}

void ApplyTo(const ConfigValues& values, Settings& settings) {
    settings.hotKey = values.hotKey;
    settings.digitFont = values.digitFont;
    settings.infoFont = values.infoFont;
    settings.baseFont = values.baseFont;
    settings.backColor = values.backColor;
    settings.noDirectEnter = values.noDirectEnter;
    settings.valueRecycle = values.valueRecycle;
    settings.showMemorySign = values.showMemorySign;
}

void ResetHotKey(ConfigValues& values) { values.hotKey = kDefaultHotKey; }

void ResetDesign(ConfigValues& values) {
    values.backColor = kInfoBackground;
    values.digitFont = DefaultDigitFont();
    values.infoFont = DefaultInfoFont();
    values.baseFont = DefaultBaseFont();
}

PreviewLayout AdjustPreview(Size digitM, Size infoM, Size baseM, Size frame) {
    PreviewLayout preview;
    PopupLayout& layout = preview.layout;
    layout.digitLabelHeight = LayoutPixels(digitM.cy);
    layout.infoLabelHeight = LayoutPixels(2 * std::int64_t{infoM.cy});  // two lines
    layout.baseLabelHeight = LayoutPixels(baseM.cy);
    layout.client.cx = LayoutPixels(16 * std::int64_t{digitM.cx} + 4 * std::int64_t{infoM.cx} + 4 * std::int64_t{baseM.cx} + 2);
    layout.client.cy =
        LayoutPixels(std::int64_t{std::max({layout.digitLabelHeight, layout.infoLabelHeight, layout.baseLabelHeight})} + 2);
    layout.infoPanelWidth = LayoutPixels(3 * std::int64_t{infoM.cx});
    layout.basePanelWidth = LayoutPixels(5 * std::int64_t{baseM.cx});
    layout.digitPanelWidth =
        LayoutPixels(std::int64_t{layout.client.cx} - 2 - layout.infoPanelWidth - layout.basePanelWidth);

    // Centred by integer halves, each taken on its own.
    preview.panel.left = frame.cx / 2 - layout.client.cx / 2;
    preview.panel.top = frame.cy / 2 - layout.client.cy / 2;
    preview.panel.right = preview.panel.left + layout.client.cx;
    preview.panel.bottom = preview.panel.top + layout.client.cy;
    return preview;
}

std::optional<HotKey> CaptureKey(Key key, Modifiers held) {
    if (IsModifierKey(key)) return std::nullopt;
    return HotKey{key, held};
}

}  // namespace tarbelo
