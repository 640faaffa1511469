#pragma once

#include "bitmap.h"

#include <QImage>
#include <QWidget>

namespace octavue {

// An image control of the preview: draws its picture at natural size from its top-left corner,
// only where it is exposed. Screen readers know it as "Image".
class PictureBox : public QWidget {
    Q_OBJECT

  public:
    explicit PictureBox(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    void setPicture(QImage picture);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

// A QImage over the pixels of `bitmap`, which it keeps until the last copy of the image goes:
// a large picture is never copied. Null when the bitmap has no pixels.
QImage imageOf(Bitmap&& bitmap);

} // namespace octavue
