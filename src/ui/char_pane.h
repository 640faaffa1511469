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
class CharPane : public QWidget, public CharCanvas {
    Q_OBJECT

  public:
    explicit CharPane(QWidget* parent = nullptr);

    using QWidget::setFont;
    void setFont(std::string_view name, int points) override;
    void setBrush(Rgb colour) override;
    int width() const override { return QWidget::width(); }
    int height() const override { return QWidget::height(); }
    void fillRect(int left, int top, int right, int bottom) override;
    void drawText(int x, int y, std::string_view utf8) override;
    void drawChars(int x, int y, std::string_view bytes) override;

    // What has been drawn; null before the first drawing.
    const QImage& surface() const { return surface_; }
    const QFont& charFont() const { return font_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool makeSurface();
    void drawCells(int x, int y, const std::u32string& characters);

    QFont font_;
    QColor brush_ = Qt::white;
    QImage surface_;
};

} // namespace octavue
