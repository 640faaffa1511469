#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace octavue {

// Gives `widget` and what it holds the background `colour` in `role`, fixed by the layout, and
// with it the light palette the windows were drawn in: whatever the desktop's colours, the text
// on a fixed background keeps a colour fixed with it, black on the main window's cyan as on
// the info window's teal. Without it a dark palette would draw white text on them.
void fixColours(QWidget& widget, QPalette::ColorRole role, QColor colour);

} // namespace octavue
