/*
 * Fits a window into a rectangle by bounding its size first, then moving it only if its outer
 * rectangle still sticks out. The move starts from the window's present centre, so the clamping
 * shifts it no further than needed.
 */
#include "screen_fit.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace octavue {

QSize windowFrame(const QWidget& window) {
    const QSize known = window.frameGeometry().size() - window.size();
    if (!known.isEmpty()) return known;
    const QStyle& style = *window.style();
    const int border = style.pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    return {2 * border,
            style.pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + 2 * border};
}

void placeWithin(QWidget& window, QSize frame, const QRect& area, QPoint centre) {
    QRect place(QPoint(), window.size() + frame);
    place.moveCenter(centre);
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0, 1000 wide, a place 300
    // wide may start at 700 at most. The max keeps the clamp's bounds in order when the place is
    // wider than the area, which pins it to the left edge.
    place.moveLeft(std::clamp(place.left(), area.left(),
                              std::max(area.left(), area.right() + 1 - place.width())));
    place.moveTop(std::clamp(place.top(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - place.height())));
    window.move(place.topLeft());
}

namespace {

// Bounds `window`'s size to what `area` holds around `frame`, and moves it in when it is out.
void fitInto(QWidget& window, QSize frame, const QRect& area) {
    const QSize size = window.size().boundedTo(area.size() - frame);
    if (size != window.size()) window.resize(size);
    // The size is read again, since a minimum size can stop the resize short.
    const QRect outer(window.pos(), window.size() + frame);
    if (!area.contains(outer)) placeWithin(window, frame, area, outer.center());
}

} // namespace

void keepOnScreen(QWidget& window) {
    fitInto(window, windowFrame(window), window.screen()->availableGeometry());
}

void keepWithin(QWidget& window, const QRect& area) {
    fitInto(window, QSize(), area);
}

} // namespace octavue
