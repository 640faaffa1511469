#include "folder_sort.h"

#include "folder_model.h"

#include <QDateTime>
#include <QTimer>

namespace octavue {
namespace {

// While rows keep coming, the list is sorted again this often at most.
constexpr qint64 SortEveryMs = 250;

bool isFolder(const FolderEntry& entry) {
    return entry.kind == EntryKind::Folder;
}

} // namespace

FolderSort::FolderSort(FolderModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
    // Sorting row by row as they come would move each batch into place one row at a time: the
    // rows are sorted in one go instead (sortNow).
    setDynamicSortFilter(false);
    setSourceModel(&model);
    connect(&model, &FolderModel::listingChanged, this, &FolderSort::listingChanged);
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { sortedRows_ = 0; });
    // A row added as the folder changes on disk: a rename from outside takes one row out and
    // puts one in, leaving the count as it was.
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { namesChanged_ = true; });
}

void FolderSort::setShowHidden(bool show) {
    if (show == showHidden_) return;
    showHidden_ = show;
    invalidateFilter();
}

int FolderSort::modelRow(const QModelIndex& index) const {
    return index.isValid() ? mapToSource(index).row() : -1;
}

QModelIndex FolderSort::listIndex(int modelRow, int column) const {
    if (modelRow < 0) return {};
    return mapFromSource(model_.index(modelRow, column));
}

bool FolderSort::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return showHidden_ || model_.folder().empty() || !model_.entry(sourceRow).name.starts_with('.');
}

// Folders first, then by the column's value; names compare by their collation keys, and their
// bytes settle what still ties, so that two names shown alike keep one order.
bool FolderSort::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int a = left.row(), b = right.row();
    const FolderEntry &first = model_.entry(a), &second = model_.entry(b);
    if (isFolder(first) != isFolder(second)) return isFolder(first);
    switch (left.column()) {
    case FolderModel::SizeColumn:
        if (first.size != second.size) return first.size < second.size;
        break;
    case FolderModel::TypeColumn:
        if (const int order = model_.typeName(a).localeAwareCompare(model_.typeName(b)))
            return order < 0;
        break;
    case FolderModel::TimeColumn:
        if (first.modified != second.modified) return first.modified < second.modified;
        break;
    default:
        break;
    }
    if (const int order = model_.sortKey(a).compare(model_.sortKey(b))) return order < 0;
    return first.name < second.name;
}

// A sort of many rows takes a while: while names come, the list is sorted again only once it
// has doubled, so that all the sorts together cost about two of the whole; then once when every
// name is in, and once more at the end only if the statuses can have moved a row (a link found
// to be a folder, or a column other than the name).
void FolderSort::listingChanged() {
    const int rows = model_.rowCount();
    const bool moved =
        model_.kindChanges() != sortedKinds_ ||
        (sortColumn() != FolderModel::NameColumn && model_.statusChanges() != sortedStatuses_);
    if (model_.ended() && (rows != sortedRows_ || moved || namesChanged_)) return sortNow();
    if (model_.listed() && !model_.ended() && rows != sortedRows_) return sortNow();
    if (sortPending_ || rows < 2 * sortedRows_ || rows == sortedRows_) return;
    const qint64 wait =
        std::max<qint64>(0, lastSort_ + SortEveryMs - QDateTime::currentMSecsSinceEpoch());
    if (wait == 0) return sortNow();
    sortPending_ = true;
    // Unless a sort comes first, which drops this one.
    QTimer::singleShot(int(wait), this, [this] {
        if (sortPending_) sortNow();
    });
}

void FolderSort::sortNow() {
    sortPending_ = false;
    lastSort_ = QDateTime::currentMSecsSinceEpoch();
    sortedRows_ = model_.rowCount();
    sortedKinds_ = model_.kindChanges();
    sortedStatuses_ = model_.statusChanges();
    namesChanged_ = false;
    invalidate();
}

} // namespace octavue
