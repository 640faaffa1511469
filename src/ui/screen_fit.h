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

// Keeps the top-level `window` wholly on the free area of its screen, its frame included: no
// larger than that area, and moved in as little as it can when it lies partly off it. A window
// that already fits keeps its place and size.
void keepOnScreen(QWidget& window);

// Keeps the child `window`, of its outer size, wholly inside `area` of its parent in the same
// way.
void keepWithin(QWidget& window, const QRect& area);

} // namespace octavue
