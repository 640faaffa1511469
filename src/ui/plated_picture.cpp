/*
 * Returns a picture unchanged where its ink contrasts enough with the faces, and otherwise builds
 * an icon with the picture painted over a light rounded plate, one pixmap per pixel density.
 */
#include "plated_picture.h"

#include "light_palette.h"
#include "readable_colours.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace octavue {
namespace {

// The least contrast of a picture that carries meaning, as WCAG asks.
constexpr double PictureContrast = 3.0;

QPixmap plated(const QIcon& picture, QSize size, int scale) {
    QPixmap pixmap(size * scale);
    // Makes the painter work in logical units: a 22-pixel side at scale 2 fills 44 device pixels.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lightPalette().color(QPalette::Button));
    const QRectF area(QPointF(), size);
    painter.drawRoundedRect(area, 3, 3);
    picture.paint(&painter, area.toRect());
    return pixmap;
}

} // namespace

QIcon onFace(const QIcon& picture, QSize size, QColor ink, const std::vector<QColor>& faces) {
    // With no faces the test holds, and the picture comes back without a plate.
    if (std::all_of(faces.begin(), faces.end(),
                    [&](QColor face) { return contrastRatio(ink, face) >= PictureContrast; }))
        return picture;
    QIcon icon;
    for (const int scale : {1, 2, 3}) icon.addPixmap(plated(picture, size, scale));
    return icon;
}

} // namespace octavue
