// How the pop-up looks on Qt, for the pop-up itself and for the configuration dialog's preview:
// the background, the flat frame and the three labels, each on the bottom of its panel; and the
// settings' colours and fonts as Qt takes them.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

#include "Font.h"
#include "PopupLayout.h"

class QPainter;
class QRect;

namespace tarbelo {

// A colour of the settings; a system colour (Windows' numbering) from the palette of the desktop
// where it has an equal, else Windows' own default for it.
QColor ResolveColor(Color color);
// What the colour chooser gives, in the settings' form.
Color ColorFromQt(const QColor& color);

// The settings' font at the screen's logical DPI, its face replaced by one that has every
// character of the label when it lacks some (see ChooseDisplayFace).
QFont DisplayFont(const Font& font, LabelId label, double dpi);

struct PaintedLabel {
    QFont font;
    QColor color;
    QString text;
};

// Indexed by LabelId.
using PaintedLabels = std::array<PaintedLabel, 3>;

// Paints the pop-up into frame, the panel's outer rectangle, which may reach beyond the device.
void PaintPopup(QPainter& painter, const QRect& frame, const PopupLayout& layout, const QColor& background,
                const PaintedLabels& labels);

// Paints one label anew over its part of the pop-up painted into frame, and returns that part:
// the rest of the pop-up stays as it was.
QRect PaintPopupLabel(QPainter& painter, const QRect& frame, const PopupLayout& layout, const QColor& background,
                      const PaintedLabels& labels, LabelId label);

QRect ToQRect(const Rect& r);

}  // namespace tarbelo
