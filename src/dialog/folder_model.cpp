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

// Folders up to this many rows are ordered here at once: it takes a few milliseconds, and the
// list never shows them out of order.
constexpr std::size_t OrderHere = 5000;

// While names come, they are added to the list this often at most, once it is large.
constexpr qint64 ShowEveryMs = 250;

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
    return parent.isValid() ? 0 : int(model_.completing_.size());
}

QVariant NameCompletions::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return shownName(model_.rows_[model_.completing_.at(std::size_t(index.row()))]);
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
    const bool large = rows_.size() > OrderHere;
    beginResetModel();
    completions_.beginResetModel();
    folder_ = folder;
    lettingGo_ = false;
    // Given back whole (not cleared), so that a large folder left takes no memory along.
    rows_ = FolderRows();
    shown_ = {};
    waitingRows_ = {};
    completing_ = {};
    names_.reset();
    namesStale_ = false;
    relisted_.reset();
    replacing_.reset();
    madeWhileListing_.clear();
    madeAt_.clear();
    madeWhileRelisting_.clear();
    listed_ = ended_ = writable_ = false;
    error_ = 0;
    ++generation_;
    orderJob_ = OffThread<Ordering>();
    ordering_ = orderAgain_ = moved_ = false;
    orderedRows_ = requestedRows_ = 0;
    if (folder.empty()) {
        listing_ = FolderListing();
        rows_.append({.name = "/", .kind = EntryKind::Folder, .stated = true});
        shown_ = completing_ = {0};
        listed_ = ended_ = true;
    } else {
        startListing();
    }
    completions_.endResetModel();
    endResetModel();
    // The memory of a large folder's rows, and of the threads that ordered them, goes back to
    // the system, which the allocator would otherwise keep for the process.
    if (large) malloc_trim(0);
    emit listingChanged();
}

void FolderModel::refresh() {
    if (folder_.empty()) return;
    // A folder not yet listed whole, or one that could not be read, is listed afresh.
    if (!ended_ || error_ != 0) return setFolder(folder_);
    relisted_.emplace();
    madeWhileRelisting_.clear();
    startListing();
}

void FolderModel::letGo() {
    if (folder_.empty() || lettingGo_) return;
    listing_ = FolderListing();
    lettingGo_ = true;
}

void FolderModel::takeUpAgain() {
    if (lettingGo_) refresh();
}

void FolderModel::startListing() {
    lettingGo_ = false;
    // Called on the listing's thread: the news are taken here, on the window thread.
    listing_ = FolderListing(folder_, noticeOnWindowThread(*this, [this] { takeNews(); }));
}

void FolderModel::takeNews() {
    ListingNews news = listing_.take();
    if (news.writable) writable_ = *news.writable;
    if (relisted_) {
        for (FolderEntry& entry : news.added) relisted_->append(std::move(entry));
        for (auto& [index, entry] : news.stated)
            if (index < relisted_->size()) relisted_->change(index) = std::move(entry);
        if (!news.ended) return; // the rows change once, when the folder is listed again whole
        if (news.error != 0) return setFolder(folder_); // gone or unreadable now: say so
        mergeRelisted();
    } else {
        addNames(news.added);
        addStatuses(news.stated);
        if (news.listed || news.ended) showWaitingRows();
        listed_ = listed_ || news.listed || news.ended;
        ended_ = ended_ || news.ended;
        if (news.ended) error_ = news.error;
        orderWhenDue();
    }
    if (news.changedOnDisk && !relisted_) refresh();
    emit listingChanged();
}

// New names show at the end of the list until it is next ordered: at once while they are few,
// then in steps that double the list or come every quarter of a second, since the list view
// lays out all its rows again at each step.
void FolderModel::addNames(std::vector<FolderEntry>& added) {
    std::vector<std::uint32_t>& shown = waitingRows_;
    for (FolderEntry& entry : added) {
        // Made by the dialog itself, and listed since: its row is there already. Taken out
        // instead of dropped, so that the listing's next indexes still count it.
        if (std::ranges::find(madeWhileListing_, entry.name) != madeWhileListing_.end())
            entry.name.clear();
        if (isShown(entry, order_)) shown.push_back(std::uint32_t(rows_.size()));
        rows_.append(std::move(entry));
    }
    if (shown.empty()) return;
    const bool due = shown_.size() < OrderHere || shown.size() >= shown_.size() ||
                     !lastShown_.isValid() || lastShown_.hasExpired(ShowEveryMs);
    if (due) showWaitingRows();
}

void FolderModel::showWaitingRows() {
    std::erase_if(waitingRows_, [this](std::uint32_t at) { return rows_[at].name.empty(); });
    if (waitingRows_.empty()) return;
    beginInsertRows({}, rowCount(), rowCount() + int(waitingRows_.size()) - 1);
    shown_.insert(shown_.end(), waitingRows_.begin(), waitingRows_.end());
    endInsertRows();
    waitingRows_.clear();
    lastShown_.start();
}

// Where the entry the listing counts as `listed` is kept: after each entry made here.
std::size_t FolderModel::storedAt(std::size_t listed) const {
    return listed + std::size_t(std::ranges::upper_bound(madeAt_, listed) - madeAt_.begin());
}

void FolderModel::addStatuses(std::vector<std::pair<std::size_t, FolderEntry>>& stated) {
    if (stated.empty()) return;
    for (auto& [index, entry] : stated) {
        const std::size_t at = storedAt(index);
        // Taken out meanwhile (moved to the trash), or made here and listed too.
        if (at >= rows_.size() || rows_[at].name != entry.name) continue;
        FolderEntry& now = rows_.change(at);
        moved_ =
            moved_ || isFolderRow(now) != isFolderRow(entry) || order_.column != ListOrder::Name;
        now = std::move(entry);
    }
    // Not as dataChanged: a view works through the whole range of rows it is given, and the
    // rows of a batch of statuses lie anywhere in the list.
    emit statusesCame();
}

// A large order takes a while: while names come, the list is ordered again only once it has
// doubled, so that all the orders together cost about two of the whole; then once when every
// name is in, and once more at the end only if the statuses can have moved a row (a link found
// to be a folder, or a column other than the name).
void FolderModel::orderWhenDue() {
    const std::size_t rows = rows_.size();
    if (rows == 0) return;
    if (rows != requestedRows_ && (rows >= 2 * requestedRows_ || listed_)) return order();
    if (ended_ && moved_) order();
}

void FolderModel::order() {
    if (ordering_) {
        orderAgain_ = true;
        return;
    }
    orderAgain_ = moved_ = false;
    const bool replaces = replacing_.has_value();
    const FolderRows rows = replaces ? *replacing_ : rows_; // shares their chunks
    requestedRows_ = rows.size();
    const std::shared_ptr<const NameOrder> names = replaces || namesStale_ ? nullptr : names_;
    namesStale_ = false;
    const ListOrder how = order_;
    if (rows.size() <= OrderHere)
        return takeOrder(orderRows(rows, how, names), rows.size(), replaces);
    ordering_ = true;
    orderJob_ = OffThread<Ordering>(
        [rows, how, names] { return orderRows(rows, how, names); },
        noticeOnWindowThread(*this,
                             [this, generation = generation_, size = rows.size(), replaces] {
                                 auto ordering = orderJob_.take();
                                 if (!ordering || generation != generation_) return;
                                 ordering_ = false;
                                 takeOrder(std::move(*ordering), size, replaces);
                                 // What the order's thread used for its keys goes back.
                                 malloc_trim(0);
                                 if (orderAgain_) order();
                                 emit listingChanged();
                             }),
        Ordering{});
}

// The rows take their new order in one step; the selection, the current row and a name being
// edited stay on their entries.
void FolderModel::takeOrder(Ordering ordering, std::size_t ordered, bool replaces) {

    if (!ordering.names) return; // not made: too many threads wait on disks
    emit layoutAboutToBeChanged();
    completions_.beginResetModel();
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> stored;
    for (const QModelIndex& index : before) stored.push_back(shown_.at(std::size_t(index.row())));
    if (replaces) {
        for (std::size_t& at : stored) at = replacing_->find(rows_[at].name);
        rows_ = std::move(*replacing_);
        replacing_.reset();
    }
    names_ = std::move(ordering.names);
    orderedRows_ = ordered;
    shown_ = std::move(ordering.shown);
    completing_ = std::move(ordering.completions);
    // Rows listed since the order was made stay after it, as they came.
    waitingRows_.clear();
    for (std::size_t at = ordered; at < rows_.size(); ++at)
        if (isShown(rows_[at], order_)) shown_.push_back(std::uint32_t(at));
    QModelIndexList after;
    std::vector<int> rowOf;
    if (!before.isEmpty()) {
        rowOf.assign(rows_.size(), -1);
        for (std::size_t row = 0; row < shown_.size(); ++row) rowOf[shown_[row]] = int(row);
    }
    for (int at = 0; at < before.size(); ++at) {
        const int row =
            stored[std::size_t(at)] < rows_.size() ? rowOf[stored[std::size_t(at)]] : -1;
        after.push_back(row < 0 ? QModelIndex() : index(row, before[at].column()));
    }
    changePersistentIndexList(before, after);
    completions_.endResetModel();
    emit layoutChanged();
}

// The folder listed again: the rows of entries gone go, new entries come in their place in the
// order, and a folder made meanwhile stays.
void FolderModel::mergeRelisted() {
    replacing_ = std::move(relisted_);
    relisted_.reset();
    for (const std::string& made : madeWhileRelisting_)
        if (replacing_->find(made) == replacing_->size())
            replacing_->append({.name = made, .kind = EntryKind::Folder});
    madeWhileRelisting_.clear();
    listed_ = ended_ = true;
    error_ = 0;
    order();
}

void FolderModel::setShowHidden(bool show) {
    if (show == order_.showHidden) return;
    order_.showHidden = show;
    order();
}

void FolderModel::sort(int column, Qt::SortOrder order) {
    order_.column = ListOrder::Column(std::clamp(column, 0, ColumnCount - 1));
    order_.descending = order == Qt::DescendingOrder;
    this->order();
}

QModelIndex FolderModel::addMade(const std::string& name, EntryKind kind) {
    showWaitingRows();
    if (const int row = rowOf(name); row >= 0) return index(row, NameColumn);
    if (relisted_) madeWhileRelisting_.push_back(name);
    if (!ended_) {
        madeWhileListing_.push_back(name);
        madeAt_.push_back(rows_.size() - madeAt_.size());
    }
    const int row = rowCount();
    beginInsertRows({}, row, row);
    shown_.push_back(std::uint32_t(rows_.size()));
    rows_.append({.name = name, .kind = kind});
    endInsertRows();
    return index(row, NameColumn);
}

void FolderModel::removeGone(std::string_view name) {
    const std::size_t at = rows_.find(std::string(name));
    if (at == rows_.size()) return;
    rows_.change(at).name.clear();
    completions_.beginResetModel();
    std::erase(completing_, std::uint32_t(at));
    completions_.endResetModel();
    const int row = rowOfStored(at);
    if (row < 0) return;
    beginRemoveRows({}, row, row);
    shown_.erase(shown_.begin() + row);
    endRemoveRows();
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const {
    // A row holds no rows: told, the list's view need not look for them in each of a million.
    Qt::ItemFlags flags = QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
    if (index.isValid() && index.column() == NameColumn && !folder_.empty())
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
                             [this, rename, folder = folder_, before, bytes, name] {
                                 const auto error = rename->take();
                                 if (!error) return;
                                 renames_.erase(rename);
                                 if (*error != 0) return emit renameRefused(name, *error);
                                 if (folder == folder_)
                                     renameRow(before, bytes); // not a row of another folder
                             }),
        EAGAIN);
    return false;
}

void FolderModel::renameRow(const std::string& from, const std::string& to) {
    const std::size_t at = rows_.find(from);
    if (at == rows_.size()) return;
    const QString before = shownName(rows_[at]);
    rows_.change(at).name = to;
    namesStale_ = true;
    if (const int row = rowOfStored(at); row >= 0)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit renamed(before, shownName(rows_[at]));
    order(); // completion looks names up in their order
}

std::string FolderModel::pathOf(const FolderEntry& entry) const {
    return entryPath(folder_, entry.name);
}

int FolderModel::rowOfStored(std::size_t stored) const {
    const auto found = std::ranges::find(shown_, std::uint32_t(stored));
    return found == shown_.end() ? -1 : int(found - shown_.begin());
}

int FolderModel::rowOf(std::string_view name) const {
    if (name.empty()) return -1;
    const std::size_t at = rows_.find(std::string(name));
    return at == rows_.size() ? -1 : rowOfStored(at);
}

const FolderEntry* FolderModel::entryShownAs(const QString& shown) const {
    const FolderEntry* found = nullptr;
    bool twice = false;
    const auto take = [&](std::size_t at) {
        if (rows_[at].name.empty() || shownName(rows_[at]) != shown) return;
        twice = twice || found; // two entries show alike: the name is no guide
        found = &rows_[at];
    };
    // By halving the names in their folded order; those listed since it was made, and all
    // when a rename has left it behind, one by one.
    const std::size_t ordered = names_ && !namesStale_ ? names_->folded.size() : 0;
    if (ordered > 0) {
        const QString folded = shown.toCaseFolded();
        const auto& byFolded = names_->folded;
        auto at = std::ranges::lower_bound(byFolded, folded, {}, [this](std::uint32_t index) {
            return shownName(rows_[index]).toCaseFolded();
        });
        for (; at != byFolded.end() && shownName(rows_[*at]).toCaseFolded() == folded; ++at)
            take(*at);
    }
    for (std::size_t at = ordered; at < rows_.size(); ++at) take(at);
    return twice ? nullptr : found;
}

QModelIndex FolderModel::listIndex(int row, int column) const {
    return row < 0 ? QModelIndex() : index(row, column);
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_.size());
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
