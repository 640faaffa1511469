#include "fixed_colours.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace octavue {

void fixColours(QWidget& widget, QPalette::ColorRole role, QColor colour) {
    // The style's own palette is the light one, whatever the desktop asks for.
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
    widget.setBackgroundRole(role);
    widget.setAutoFillBackground(true);
}

} // namespace octavue
