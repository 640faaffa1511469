#include "folder_model.h"

#include "disk_workers.h"
#include "file_name.h"
#include "folder_edits.h"
#include "folder_path.h"
#include "window_thread.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QLocale>
#include <QMimeDatabase>
#include <QPixmap>
#include <algorithm>
#include <cerrno>
#include <malloc.h>
#include <mutex>

namespace octavue {
namespace {

const QString Headings[FolderModel::ColumnCount] = {QStringLiteral("Nom"), QStringLiteral("Taille"),
                                                    QStringLiteral("Type"),
                                                    QStringLiteral("Dernière modification")};

bool isFolderRow(const FolderEntry& entry) {
    return entry.kind == EntryKind::Folder;
}

QString shownName(const FolderEntry& entry) {
    return QString::fromStdString(readableName(entry.name));
}

// A size as the list writes it: "1 octet" in the singular, the locale's form otherwise.
QString sizeText(std::int64_t size) {
    if (size == 1) return QStringLiteral("1 octet");
    return QLocale().formattedDataSize(size);
}

} // namespace

NameCompletions::NameCompletions(const FolderModel& model) : model_(model) {}

int NameCompletions::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(model_.list_.completionCount());
}

QVariant NameCompletions::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return shownName(model_.list_.completion(std::size_t(index.row())));
}

FolderModel::FolderModel(QObject* parent) : QAbstractTableModel(parent), completions_(*this) {
    // As wide as a name's icon, so that the first heading stands in line with the names.
    QPixmap blank(16, 1);
    blank.fill(Qt::transparent);
    headingIcon_.addPixmap(blank);
    const QFileIconProvider icons;
    folderIcon_ = icons.icon(QAbstractFileIconProvider::Folder);
    fileIcon_ = icons.icon(QAbstractFileIconProvider::File);
    // The type database is read from disk at its first use (about 100 ms): off the window
    // thread, before the first types show.
    static std::once_flag typesRead;
    std::call_once(typesRead, [] {
        DiskWorkers::start([] { QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")); });
    });
}

void FolderModel::setFolder(const std::string& folder) {
    const bool large = list_.entries().size() > OrderJob::SmallFolder;
    beginResetModel();
    completions_.beginResetModel();
    // Given back whole (not cleared), so that a large folder left takes no memory along.
    list_ = FolderList(folder, list_.order());
    ++generation_;
    orderJob_ = OffThread<Ordering>();
    listing_ = FolderListing();
    if (!folder.empty()) startListing();
    completions_.endResetModel();
    endResetModel();
    // The memory of a large folder's rows, and of the threads that ordered them, goes back to
    // the system, which the allocator would otherwise keep for the process.
    if (large) malloc_trim(0);
    emit listingChanged();
}

void FolderModel::refresh() {
    if (folder().empty()) return;
    // A folder not yet listed whole, or one that could not be read, is listed afresh.
    if (!list_.listingEnded() || error() != 0) return setFolder(folder());
    list_.startRelisting();
    startListing();
}

void FolderModel::letGo() {
    if (folder().empty() || lettingGo_) return;
    listing_ = FolderListing();
    lettingGo_ = true;
}

void FolderModel::takeUpAgain() {
    if (lettingGo_) refresh();
}

void FolderModel::startListing() {
    lettingGo_ = false;
    // Called on the listing's thread: the news are taken here, on the window thread.
    listing_ = FolderListing(folder(), noticeOnWindowThread(*this, [this] { takeNews(); }));
}

void FolderModel::takeNews() {
    ListingNews news = listing_.take();
    const NewsTaken taken = list_.take(news);
    if (taken.listFailed) return setFolder(folder()); // gone or unreadable now: say so
    if (taken.showRows) showWaitingRows();
    // Not as dataChanged: a view works through the whole range of rows it is given, and the
    // rows of a batch of statuses lie anywhere in the list.
    if (taken.statuses) emit statusesCame();
    if (taken.orderDue) order();
    if (news.changedOnDisk && !list_.relisting()) refresh();
    emit listingChanged();
}

void FolderModel::showWaitingRows() {
    const int waiting = int(list_.waitingRows());
    if (waiting == 0) return;
    beginInsertRows({}, rowCount(), rowCount() + waiting - 1);
    list_.showWaiting();
    endInsertRows();
}

void FolderModel::order() {
    std::optional<OrderJob> job = list_.nextOrder();
    if (!job) return; // made after the one under way
    if (job->small()) return takeOrder(orderRows(job->rows, job->how, job->names), job->ordered());
    list_.orderingOffThread();
    const auto made = [job = *job] { return orderRows(job.rows, job.how, job.names); };
    orderJob_ = OffThread<Ordering>(
        made,
        noticeOnWindowThread(*this,
                             [this, generation = generation_, ordered = job->ordered()] {
                                 auto ordering = orderJob_.take();
                                 if (!ordering || generation != generation_) return;
                                 takeOrder(std::move(*ordering), ordered);
                                 // What the order's thread used for its keys goes back.
                                 malloc_trim(0);
                                 if (list_.orderAgain()) order();
                                 emit listingChanged();
                             }),
        Ordering{});
}

// The rows take their new order in one step; the selection, the current row and a name being
// edited stay on their entries.
void FolderModel::takeOrder(Ordering ordering, OrderedRows ordered) {
    if (!ordering.names) return list_.dropOrder(); // not made: too many threads wait on disks
    // The selection keeps its rows as persistent indexes once told the layout is to change.
    emit layoutAboutToBeChanged();
    completions_.beginResetModel();
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rows;
    for (const QModelIndex& index : before) rows.push_back(index.row());
    const std::vector<int> moved = list_.takeOrder(std::move(ordering), ordered, rows);
    QModelIndexList after;
    for (int at = 0; at < before.size(); ++at) {
        const int row = moved[std::size_t(at)];
        after.push_back(row < 0 ? QModelIndex() : index(row, before[at].column()));
    }
    changePersistentIndexList(before, after);
    completions_.endResetModel();
    emit layoutChanged();
}

void FolderModel::setShowHidden(bool show) {
    if (show == showsHidden()) return;
    list_.setShowHidden(show);
    order();
}

void FolderModel::sort(int column, Qt::SortOrder order) {
    list_.setColumn(ListOrder::Column(std::clamp(column, 0, ColumnCount - 1)),
                    order == Qt::DescendingOrder);
    this->order();
}

QModelIndex FolderModel::addMade(const std::string& name, EntryKind kind) {
    showWaitingRows();
    if (const int row = rowOf(name); row >= 0) return index(row, NameColumn);
    const int row = rowCount();
    beginInsertRows({}, row, row);
    list_.addMade(name, kind);
    endInsertRows();
    return index(row, NameColumn);
}

void FolderModel::removeGone(std::string_view name) {
    if (list_.entries().find(std::string(name)) == list_.entries().size()) return;
    completions_.beginResetModel();
    const std::optional<int> row = list_.takeOut(name);
    completions_.endResetModel();
    if (!row || *row < 0) return;
    beginRemoveRows({}, *row, *row);
    list_.dropRow(*row);
    endRemoveRows();
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const {
    // A row holds no rows: told, the list's view need not look for them in each of a million.
    Qt::ItemFlags flags = QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
    if (index.isValid() && index.column() == NameColumn && !folder().empty())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool FolderModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != NameColumn) return false;
    const FolderEntry& row = entry(index.row());
    const QString name = value.toString();
    if (name == shownName(row)) return false; // left as it was
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..") {
        emit renameRefused(name, 0);
        return false;
    }
    const std::string from = pathOf(index.row());
    const std::string bytes = editedName(row.name, name.toStdString());
    const std::string to = from.substr(0, from.size() - row.name.size()) + bytes;
    const std::string before = row.name;
    // The row shows its new name once the disk has taken it.
    const auto rename = renames_.emplace(renames_.end());
    *rename = OffThread<int>(
        [from, to] { return renameWithoutReplacing(from, to); },
        noticeOnWindowThread(*this,
                             [this, rename, folder = folder(), before, bytes, name] {
                                 const auto error = rename->take();
                                 if (!error) return;
                                 renames_.erase(rename);
                                 if (*error != 0) return emit renameRefused(name, *error);
                                 if (folder == this->folder())
                                     renameRow(before, bytes); // not a row of another folder
                             }),
        EAGAIN);
    return false;
}

void FolderModel::renameRow(const std::string& from, const std::string& to) {
    const std::optional<int> row = list_.rename(from, to);
    if (!row) return;
    if (*row >= 0) emit dataChanged(index(*row, 0), index(*row, ColumnCount - 1));
    emit renamed(QString::fromStdString(readableName(from)),
                 QString::fromStdString(readableName(to)));
    order(); // completion looks names up in their order
}

std::string FolderModel::pathOf(const FolderEntry& entry) const {
    return entryPath(folder(), entry.name);
}

const FolderEntry* FolderModel::entryShownAs(const QString& shown) const {
    const FolderRows& rows = list_.entries();
    const FolderEntry* found = nullptr;
    bool twice = false;
    const auto take = [&](std::size_t at) {
        if (rows[at].name.empty() || shownName(rows[at]) != shown) return;
        twice = twice || found; // two entries show alike: the name is no guide
        found = &rows[at];
    };
    // By halving the names in their folded order; those listed since it was made, and all
    // when a rename has left it behind, one by one.
    const NameOrder* names = list_.names();
    const std::size_t ordered = names ? names->folded.size() : 0;
    if (ordered > 0) {
        const QString folded = shown.toCaseFolded();
        const auto& byFolded = names->folded;
        auto at = std::ranges::lower_bound(byFolded, folded, {}, [&rows](std::uint32_t index) {
            return shownName(rows[index]).toCaseFolded();
        });
        for (; at != byFolded.end() && shownName(rows[*at]).toCaseFolded() == folded; ++at)
            take(*at);
    }
    for (std::size_t at = ordered; at < rows.size(); ++at) take(at);
    return twice ? nullptr : found;
}

QModelIndex FolderModel::listIndex(int row, int column) const {
    return row < 0 ? QModelIndex() : index(row, column);
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(list_.rowCount());
}

int FolderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FolderModel::text(const FolderEntry& entry, int column) const {
    if (column == NameColumn) return shownName(entry);
    // An entry whose status has not come yet shows its name alone.
    if (!entry.stated) return QString();
    switch (column) {
    case SizeColumn:
        // Only files have a size; the other cells stay empty, as in Qt's dialog.
        if (entry.kind != EntryKind::File) return QString();
        return sizeText(entry.size);
    case TypeColumn:
        return types_.of(entry, shownName(entry));
    default:
        return QLocale().toString(QDateTime::fromSecsSinceEpoch(entry.modified),
                                  QLocale::ShortFormat);
    }
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const FolderEntry& row = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(row, index.column());
    case Qt::DecorationRole:
        if (index.column() != NameColumn) return {};
        return isFolderRow(row) ? folderIcon_ : fileIcon_;
    case Qt::TextAlignmentRole:
        if (index.column() == SizeColumn) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return Headings[section];
    if (role == Qt::DecorationRole && section == NameColumn) return headingIcon_;
    return {};
}

} // namespace octavue
