/*
 * Turns a decoded bitmap into a QImage without copying its pixels, and paints such an image
 * unscaled. The image's cleanup function frees the bitmap, so the pixels stay valid for as long as
 * a QImage shares them.
 */
#include "apercu_picture.h"

#include <QPaintEvent>
#include <QPainter>

namespace octavue {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Image"));
}

void PictureBox::setPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // Widget and picture share one origin, so this rectangle is both target and source.
    const QRect exposed = event->rect() & picture_.rect();
    painter.drawImage(exposed.topLeft(), picture_, exposed);
}

QImage imageOf(Bitmap&& bitmap) {
    if (bitmap.pixels.empty()) return {};
    auto* kept = new Bitmap(std::move(bitmap));
    QImage image(
        reinterpret_cast<uchar*>(kept->pixels.data()), kept->width, kept->height,
        qsizetype(kept->width) * 4, QImage::Format_RGB32,
        [](void* picture) { delete static_cast<Bitmap*>(picture); }, kept);
    if (image.isNull()) delete kept; // Qt took no ownership of a picture it cannot hold
    return image;
}

} // namespace octavue
