#include "detail_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

namespace octavue {

DetailView::DetailView(QWidget* parent) : QTableView(parent) {
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setSelectionBehavior(SelectRows);
    setHorizontalScrollMode(ScrollPerPixel);
    makeRowHeader();
    QHeaderView& headings = *horizontalHeader();
    headings.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    headings.setHighlightSections(false);
    headings.setSectionsMovable(true);
}

// The rows' header, unseen: it keeps each row's height, and the room for as many rows as it
// ever held.
void DetailView::makeRowHeader() {
    auto* rows = new QHeaderView(Qt::Vertical, this);
    rows->hide();
    // Every row as high as a name with its icon: the heights are not asked of each row.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    setVerticalHeader(rows);
    fitRowHeight();
    rowsHeld_ = 0;
}

void DetailView::doItemsLayout() {
    QTableView::doItemsLayout();
    rowsHeld_ = std::max(rowsHeld_, verticalHeader()->count());
}

// A large folder left gives back its rows' room: the header is made anew.
void DetailView::reset() {
    constexpr int ManyRows = 100'000;
    if (std::max(rowsHeld_, verticalHeader()->count()) > ManyRows) makeRowHeader();
    QTableView::reset();
}

QModelIndex DetailView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Rows are chosen whole: sideways moves the view, not the current column.
    if (action == MoveLeft || action == MoveRight) {
        QScrollBar& bar = *horizontalScrollBar();
        bar.setValue(bar.value() + (action == MoveLeft ? -bar.singleStep() : bar.singleStep()));
        return currentIndex();
    }
    return QTableView::moveCursor(action, modifiers);
}

void DetailView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitRowHeight();
}

// As high as the style makes an item with a line of text and a small icon.
void DetailView::fitRowHeight() {
    QStyleOptionViewItem item;
    initViewItemOption(&item);
    item.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    item.text = QStringLiteral("Ag");
    const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), this);
    verticalHeader()->setDefaultSectionSize(size.height());
}

} // namespace octavue
