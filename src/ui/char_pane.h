#pragma once

#include "page_panes.h"

#include <QFont>
#include <QImage>
#include <QWidget>
#include <string>

namespace octavue {

// The viewer's character pane. It draws on a surface of its own, made at the first drawing
// with the pane's size at that moment and never grown afterwards. Every character sits in its
// own cell of the font's fixed width, so columns line up whatever glyph the font falls back to.
// Callers place texts in the pane's own (logical) pixels; the surface and the font are in the
// screen's device pixels, so that on a scaled screen the glyphs are drawn sharp at the height
// the screen's resolution gives rather than enlarged afterwards.
class CharPane : public QWidget, public CharCanvas {
    Q_OBJECT

  public:
    explicit CharPane(QWidget* parent = nullptr);

    void setFontPoints(int points) override;
    void setBrush(Rgb colour) override;
    int width() const override { return QWidget::width(); }
    int height() const override { return QWidget::height(); }
    void fillRect(int left, int top, int right, int bottom) override;
    void drawText(int x, int y, std::string_view utf8) override;
    void drawChars(int x, int y, std::string_view bytes) override;

    // What has been drawn, in device pixels; null before the first drawing.
    const QImage& surface() const { return surface_; }
    // The characters' font, its size in device pixels.
    const QFont& charFont() const { return font_; }
    // The height of a character's cell in device pixels: the height that the font's size in
    // points gives on this screen.
    int cellHeight() const { return cellHeight_; }
    // Device pixels per pane pixel: the surface's once made, else the pane's screen's.
    qreal scale() const { return surface_.isNull() ? devicePixelRatioF() : surfaceScale_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool makeSurface();
    QRect onSurface(const QRect& area) const;
    QRect onPane(const QRect& area) const;
    void drawCells(int x, int y, const std::u32string& characters);

    QFont font_;
    int cellHeight_ = 0;
    QColor brush_ = Qt::white;
    QImage surface_;
    qreal surfaceScale_ = 1;
};

} // namespace octavue
