#include "screen_fit.h"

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
    place.moveLeft(std::clamp(place.left(), area.left(),
                              std::max(area.left(), area.right() + 1 - place.width())));
    place.moveTop(std::clamp(place.top(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - place.height())));
    window.move(place.topLeft());
}

} // namespace octavue
