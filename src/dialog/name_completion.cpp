#include "name_completion.h"

#include <QCompleter>
#include <QLineEdit>
#include <QListView>

namespace octavue {

void completeNames(QLineEdit& box, QAbstractItemModel& names) {
    auto* completer = new QCompleter(&names, &box);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    // Its list laid out in batches, each row as high as the first: a letter can match a
    // million names.
    auto* popup = new QListView;
    popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup->setSelectionMode(QAbstractItemView::SingleSelection);
    popup->setUniformItemSizes(true);
    popup->setLayoutMode(QListView::Batched);
    completer->setPopup(popup);
    box.setCompleter(completer);
}

} // namespace octavue
