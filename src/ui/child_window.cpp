/*
 * Paints a title bar and frame on a plain child widget and turns mouse drags on them into moves
 * and resizes. A press records what was grabbed, the pointer's global position and the window's
 * geometry; moves then go through draggedGeometry(), which works from that record, until the
 * release clears grabbing_. The value with four edges set stands for the caption bar. The contents
 * sit in a scroll area that does not resize them, so fitContents() has to run again when children
 * are shown, hidden or moved.
 */
#include "child_window.h"

#include "readable_colours.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <qdrawutil.h>

namespace octavue {
namespace {

constexpr Qt::Edges AllEdges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
// How near a corner the frame resizes both ways, and what must stay visible of the caption bar
// so that the window can always be dragged back.
constexpr int CornerReach = 12;
constexpr int KeptVisible = 24;

Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Left with top, or right with bottom (both tests false), lies on the falling diagonal;
        // the mixed pairs lie on the rising one.
        const bool mainDiagonal = bool(edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
        return mainDiagonal ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) return Qt::SizeHorCursor;
    if (vertical) return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

} // namespace

ChildWindow::ChildWindow(QWidget* parent) : QWidget(parent), scrollArea_(new QScrollArea) {
    // Without tracking, move events come only while a button is down, and the cursor could not
    // change over the frame.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The caption bar follows the focus into and out of the window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto within = [this](QWidget* widget) {
            // isAncestorOf() is false for the window itself, which takes the focus on a click,
            // hence the separate test.
            return widget && (widget == this || isAncestorOf(widget));
        };
        // Focus passing between two widgets inside the window leaves the caption bar as it is.
        if (within(old) != within(now)) update(captionRect());
    });
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    // The margins keep the scroll area off the frame and caption bar, so presses there reach this
    // window's own handlers.
    layout->setContentsMargins(FrameWidth, FrameWidth + CaptionHeight, FrameWidth, FrameWidth);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setBackgroundRole(QPalette::Button);
    scrollArea_->setWidgetResizable(false);
    layout->addWidget(scrollArea_);
}

void ChildWindow::setContents(QWidget* contents) {
    contents->setBackgroundRole(QPalette::Button);
    contents->setAutoFillBackground(true);
    // The scroll area owns the contents from here on and deletes those it held before.
    scrollArea_->setWidget(contents);
    fitContents();
}

void ChildWindow::fitContents() {
    QWidget* contents = scrollArea_->widget();
    if (!contents) return;
    QRect box;
    // isHidden() rather than !isVisible(): children of a window not yet shown are not visible, but
    // they still count here.
    for (QWidget* child : contents->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden()) box |= child->geometry();
    // A child at x 10, 50 wide, has its right edge at 59 and gives a width of 60. With no child
    // counted, the null rectangle's right and bottom are -1 and the size is 0 by 0.
    contents->resize(std::max(0, box.right() + 1), std::max(0, box.bottom() + 1));
}

QRect ChildWindow::captionRect() const {
    return {FrameWidth, FrameWidth, width() - 2 * FrameWidth, CaptionHeight};
}

bool ChildWindow::hasFocusWithin() const {
    const QWidget* focus = QApplication::focusWidget();
    return isActiveWindow() && focus && (focus == this || isAncestorOf(focus));
}

void ChildWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
    const QRect caption = captionRect();
    const bool active = hasFocusWithin();
    // The palette's colours for a title bar, made readable where a palette pairs them too
    // close (white on the usual light palette's grey, or on its blue).
    const auto colour = [this](QPalette::ColorRole role) {
        return palette().color(QPalette::Active, role);
    };
    const TextColours colours =
        active ? readable({colour(QPalette::HighlightedText), colour(QPalette::Highlight)})
               : readable({colour(QPalette::Light), colour(QPalette::Dark)});
    painter.fillRect(caption, colours.ground);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(colours.text);
    painter.drawText(caption.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     windowTitle());
}

void ChildWindow::changeEvent(QEvent* event) {
    // The viewer coming to the front, or going behind another window.
    if (event->type() == QEvent::ActivationChange) update(captionRect());
    QWidget::changeEvent(event);
}

Qt::Edges ChildWindow::edgesAt(QPoint point) const {
    const bool onFrame = point.x() < FrameWidth || point.x() >= width() - FrameWidth ||
                         point.y() < FrameWidth || point.y() >= height() - FrameWidth;
    if (!onFrame) return captionRect().contains(point) ? AllEdges : Qt::Edges();
    // Near a corner the frame resizes both ways.
    Qt::Edges edges;
    // A press at (2, 8) is on the left frame and within 12 pixels of the top, so it takes both
    // edges. At the smallest size a drag allows, 56 by 26, opposite reaches do not meet (top ends
    // at 11, bottom starts at 14), so a frame grab cannot pass for AllEdges.
    if (point.x() < CornerReach) edges |= Qt::LeftEdge;
    if (point.x() >= width() - CornerReach) edges |= Qt::RightEdge;
    if (point.y() < CornerReach) edges |= Qt::TopEdge;
    if (point.y() >= height() - CornerReach) edges |= Qt::BottomEdge;
    return edges;
}

void ChildWindow::mousePressEvent(QMouseEvent* event) {
    grabbed_ = edgesAt(event->position().toPoint());
    grabbing_ = event->button() == Qt::LeftButton && grabbed_ != Qt::Edges();
    if (!grabbing_) return QWidget::mousePressEvent(event);
    // Global coordinates, because the window moves under the pointer and local ones would shift
    // with it.
    pressPoint_ = event->globalPosition().toPoint();
    pressGeometry_ = geometry();
    raise();
}

void ChildWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!grabbing_) {
        const Qt::Edges edges = edgesAt(event->position().toPoint());
        setCursor(edges == AllEdges ? Qt::ArrowCursor : cursorFor(edges));
        return;
    }
    // The whole distance since the press is applied to the geometry at the press, so steps held
    // back by a limit do not add up and the edge meets the pointer again on the way back.
    setGeometry(draggedGeometry(event->globalPosition().toPoint() - pressPoint_));
}

void ChildWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!grabbing_) return QWidget::mouseReleaseEvent(event);
    grabbing_ = false;
}

QRect ChildWindow::draggedGeometry(QPoint delta) const {
    QRect area = pressGeometry_;
    // Without a parent, a square of 65536 pixels stands in for its area.
    const QSize parentSize = parentWidget() ? parentWidget()->size() : QSize(1 << 16, 1 << 16);
    if (grabbed_ == AllEdges) {
        // A move: some of the caption bar stays inside the parent.
        area.moveTo(std::clamp(area.x() + delta.x(), KeptVisible - area.width(),
                               parentSize.width() - KeptVisible),
                    std::clamp(area.y() + delta.y(), 0, parentSize.height() - KeptVisible));
        return area;
    }
    const QSize least(2 * FrameWidth + 2 * CornerReach + KeptVisible,
                      2 * FrameWidth + CaptionHeight);
    // QRect's right() is left + width - 1, hence the ones in these limits. With left 100 and width
    // 200, right is 299 and left stops at 299 + 1 - 56 = 244, a width of 56; the opposite edge
    // stays where it was.
    if (grabbed_ & Qt::LeftEdge)
        area.setLeft(std::min(area.left() + delta.x(), area.right() + 1 - least.width()));
    if (grabbed_ & Qt::RightEdge)
        area.setRight(std::max(area.right() + delta.x(), area.left() - 1 + least.width()));
    if (grabbed_ & Qt::TopEdge)
        area.setTop(std::min(area.top() + delta.y(), area.bottom() + 1 - least.height()));
    if (grabbed_ & Qt::BottomEdge)
        area.setBottom(std::max(area.bottom() + delta.y(), area.top() - 1 + least.height()));
    return area;
}

} // namespace octavue
