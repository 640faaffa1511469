#pragma once

#include <QScrollArea>
#include <QWidget>

namespace octavue {

// A window drawn inside another window's client area, as a child widget of it: a sizeable
// frame that resizes it, a caption bar without buttons that moves it when dragged, and its
// contents in a scroll area whose scroll bars appear when the visible contents pass the
// client area. The window never grows by itself. Its caption bar is drawn in the active colours
// while the keyboard focus is in it (a click on it gives it the focus), in the inactive ones
// otherwise, as a window manager draws a title bar.
class ChildWindow : public QWidget {
    Q_OBJECT

  public:
    explicit ChildWindow(QWidget* parent = nullptr);

    // Takes `contents` into the scroll area.
    void setContents(QWidget* contents);

    // Sizes the contents to the bounding box of their visible children (from the origin), so
    // that the scroll bars follow what is shown.
    void fitContents();

    // The client area: the scroll area inside the frame and below the caption bar.
    QScrollArea& clientArea() { return *scrollArea_; }

    // The part of the window that its caption bar covers.
    QRect captionRect() const;

    // Whether the keyboard focus is in this window, in the active window.
    bool hasFocusWithin() const;

    static constexpr int FrameWidth = 4;
    static constexpr int CaptionHeight = 18;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    Qt::Edges edgesAt(QPoint point) const;
    QRect draggedGeometry(QPoint delta) const;

    QScrollArea* scrollArea_;
    // What the press grabbed: frame edges, or the caption bar (all four edges at once).
    Qt::Edges grabbed_;
    bool grabbing_ = false;
    QPoint pressPoint_;
    QRect pressGeometry_;
};

} // namespace octavue
