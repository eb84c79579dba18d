#include "QtPopupPainter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "LinuxFonts.h"

namespace tarbelo {

namespace {

// Windows' defaults for its system colours, by index (COLOR_SCROLLBAR .. COLOR_MENUBAR).
constexpr std::uint32_t kWindowsDefaults[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

// COLOR_WINDOWFRAME: the pop-up's flat border.
constexpr auto kWindowFrame = static_cast<SystemColor>(6);

QColor FromBgr(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

QColor ResolveColor(Color color) {
    if (!color.IsSystem()) return QColor(color.RgbValue().red, color.RgbValue().green, color.RgbValue().blue);
    const auto index = static_cast<std::uint32_t>(color.System());
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
        case 5:
            return palette.color(QPalette::Base);  // COLOR_WINDOW
        case 8:
            return palette.color(QPalette::Text);  // COLOR_WINDOWTEXT
        case 13:
            return palette.color(QPalette::Highlight);  // COLOR_HIGHLIGHT
        case 14:
            return palette.color(QPalette::HighlightedText);  // COLOR_HIGHLIGHTTEXT
        case 15:
            return palette.color(QPalette::Button);  // COLOR_BTNFACE
        case 18:
            return palette.color(QPalette::ButtonText);  // COLOR_BTNTEXT
        case 23:
            return palette.color(QPalette::ToolTipText);  // COLOR_INFOTEXT
        case 24:
            return palette.color(QPalette::ToolTipBase);  // COLOR_INFOBK
        default:
            break;
    }
    if (index < std::size(kWindowsDefaults)) return FromBgr(kWindowsDefaults[index]);
    return QColor(Qt::black);
}

Color ColorFromQt(const QColor& color) {
    return Color(Rgb{static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                     static_cast<std::uint8_t>(color.blue())});
}

QFont DisplayFont(const Font& font, LabelId label, double dpi) {
    const FaceChoice face = ChooseDisplayFace(font.name, LabelCharacters(label), font.script == Script::Japanese);
    QFont display(QString::fromStdString(face.face));
    // Points at the DPI as the character height, rounded, as on Windows; the file may hold any size.
    const double pixels = std::round(std::abs(static_cast<double>(font.size)) * dpi / 72.0);
    display.setPixelSize(static_cast<int>(std::clamp(pixels, 1.0, 16384.0)));
    display.setBold(font.style.bold);
    display.setItalic(font.style.italic);
    display.setUnderline(font.style.underline);
    display.setStrikeOut(font.style.strikeout);
    // The font's own hints, as GDI draws them on Windows. The default light hinting runs
    // FreeType's auto-hinter, which for a Japanese face reads dozens of kanji outlines to set
    // its zones: about 1.5 MB of the font file kept mapped by a pop-up that shows digits.
    display.setHintingPreference(QFont::PreferFullHinting);
    return display;
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

namespace {

PopupPanels PanelsIn(const QRect& frame, const PopupLayout& layout) {
    return PopupPanelRects(Rect{frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1}, layout);
}

// The text is clipped to its rectangle.
void DrawLabel(QPainter& painter, const QRect& text, const PaintedLabel& label, LabelId id) {
    static constexpr int kFlags[] = {
        Qt::AlignLeft | Qt::AlignTop,                        // two lines: the memory marker over the operator
        Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,  // the number
        Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,  // radix or exponent
    };
    if (text.isEmpty() || label.text.isEmpty()) return;
    painter.setFont(label.font);
    painter.setPen(label.color);
    painter.drawText(text, kFlags[static_cast<std::size_t>(id)], label.text);
}

}  // namespace

void PaintPopup(QPainter& painter, const QRect& frame, const PopupLayout& layout, const QColor& background,
                const PaintedLabels& labels) {
    painter.fillRect(frame, background);
    // The panel's single border: a flat one-pixel frame.
    painter.setPen(ResolveColor(Color(kWindowFrame)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));

    const PopupPanels panels = PanelsIn(frame, layout);
    for (std::size_t i = 0; i < labels.size(); ++i)
        DrawLabel(painter, ToQRect(panels.label[i]), labels[i], static_cast<LabelId>(i));
}

QRect PaintPopupLabel(QPainter& painter, const QRect& frame, const PopupLayout& layout, const QColor& background,
                      const PaintedLabels& labels, LabelId label) {
    const QRect text = ToQRect(PanelsIn(frame, layout).label[static_cast<std::size_t>(label)]);
    // Inside the border, which the label never covers; the same pixels as a whole painting.
    const QRect part = text.intersected(frame.adjusted(1, 1, -1, -1));
    if (part.isEmpty()) return part;
    painter.fillRect(part, background);
    // A label inside the border is clipped by drawText itself, and only where the text runs
    // over; saving the painter's state costs as much as the drawing.
    if (part == text) {
        DrawLabel(painter, text, labels[static_cast<std::size_t>(label)], label);
        return part;
    }
    painter.save();
    painter.setClipRect(part);
    DrawLabel(painter, text, labels[static_cast<std::size_t>(label)], label);
    painter.restore();
    return part;
}

}  // namespace tarbelo
