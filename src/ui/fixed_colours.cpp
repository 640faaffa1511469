#include "fixed_colours.h"

#include "light_palette.h"

#include <QWidget>

namespace octavue {

void fixColours(QWidget& widget, QPalette::ColorRole role, QColor colour) {
    // Every colour of the palette set, so that each passes down to the controls inside: a
    // desktop's theme may hand a palette of its own to each kind of control (radio buttons,
    // group boxes, labels), and a control takes from its parent only the colours set there.
    QPalette palette = lightPalette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
    widget.setBackgroundRole(role);
    widget.setAutoFillBackground(true);
}

} // namespace octavue
