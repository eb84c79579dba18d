#include "ConfigDialog.h"

#include <algorithm>

#include "DefaultFonts.h"
#include "KeyMap.h"

namespace tarbelo {

namespace {

constexpr std::int32_t kModAlt = 1;
constexpr std::int32_t kModControl = 2;
constexpr std::int32_t kModShift = 4;


}  // namespace

ShiftSet ShiftFromModifiers(std::int32_t modifiers) {
    return ShiftSet{(modifiers & kModShift) != 0, (modifiers & kModControl) != 0, (modifiers & kModAlt) != 0};
}

std::int32_t ModifiersFromShift(ShiftSet shift) {
    return (shift.alt ? kModAlt : 0) + (shift.ctrl ? kModControl : 0) + (shift.shift ? kModShift : 0);
}

ConfigValues FromSettings(const Settings& settings) {
    ConfigValues values;
    // The dialog holds a 16-bit key code.
    values.hotKey.key = static_cast<std::uint16_t>(settings.hotKeyVK);
    values.hotKey.shift = ShiftFromModifiers(settings.hotKeyModifiers);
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
    settings.hotKeyVK = values.hotKey.key;
    settings.hotKeyModifiers = ModifiersFromShift(values.hotKey.shift);
    settings.digitFont = values.digitFont;
    settings.infoFont = values.infoFont;
    settings.baseFont = values.baseFont;
    settings.backColor = values.backColor;
    settings.noDirectEnter = values.noDirectEnter;
    settings.valueRecycle = values.valueRecycle;
    settings.showMemorySign = values.showMemorySign;
}

void ResetHotKey(ConfigValues& values) { values.hotKey = HotKey{vk::Space, ShiftSet{true, true, false}}; }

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

std::optional<HotKey> CaptureKey(std::uint16_t vk, ShiftSet held) {
    if (vk == vk::Shift || vk == vk::Control || vk == vk::Menu) return std::nullopt;
    if (vk >= vk::LeftShift && vk <= vk::RightMenu) return std::nullopt;
    return HotKey{vk, held};
}

}  // namespace tarbelo
