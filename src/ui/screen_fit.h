#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace octavue {

// The frame the window manager draws around `window`: as it is once the window has shown
// with it; before that, as large as a title bar and a border, so that a window fitted to a
// screen before its first showing still fits with its frame.
QSize windowFrame(const QWidget& window);

// Moves `window`, of `frame` around it, as near as it can to being centred on `centre` while
// lying wholly inside `area`.
void placeWithin(QWidget& window, QSize frame, const QRect& area, QPoint centre);

} // namespace octavue
