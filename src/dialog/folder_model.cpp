#include "folder_model.h"

#include "file_name.h"
#include "file_type_name.h"
#include "folder_edits.h"
#include "window_thread.h"

#include <QCollator>
#include <QDateTime>
#include <QFileIconProvider>
#include <QLocale>
#include <QMimeDatabase>
#include <QPixmap>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <unordered_set>

namespace octavue {
namespace {

const QString Headings[FolderModel::ColumnCount] = {QStringLiteral("Nom"), QStringLiteral("Taille"),
                                                    QStringLiteral("Type"),
                                                    QStringLiteral("Dernière modification")};

// The MIME type of what is not a regular file, from its kind alone.
QString kindTypeName(const FolderEntry& entry) {
    switch (entry.kind) {
    case EntryKind::Folder:
        return QStringLiteral("inode/directory");
    case EntryKind::CharDevice:
        return QStringLiteral("inode/chardevice");
    case EntryKind::BlockDevice:
        return QStringLiteral("inode/blockdevice");
    case EntryKind::Fifo:
        return QStringLiteral("inode/fifo");
    case EntryKind::Socket:
        return QStringLiteral("inode/socket");
    default:
        return entry.danglingLink ? QStringLiteral("inode/symlink")
                                  : QStringLiteral("application/octet-stream");
    }
}

// The MIME type of a file from its name, and of anything else from its kind: one lookup.
QMimeType mimeTypeOf(const FolderEntry& entry, const QString& name) {
    const QMimeDatabase types;
    if (entry.kind == EntryKind::File)
        return types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return types.mimeTypeForName(kindTypeName(entry));
}

bool isFolderRow(const FolderEntry& entry) {
    return entry.kind == EntryKind::Folder;
}

// Names compare as Qt's dialog compares them: ignoring case, numbers by their value.
const QCollator& nameCollator() {
    static const QCollator collator = [] {
        QCollator made;
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

// A size as the list writes it: "1 octet" in the singular, the locale's form otherwise.
QString sizeText(std::int64_t size) {
    if (size == 1) return QStringLiteral("1 octet");
    return QLocale().formattedDataSize(size);
}

} // namespace

FolderModel::FolderModel(QObject* parent) : QAbstractTableModel(parent) {
    // As wide as a name's icon, so that the first heading stands in line with the names.
    QPixmap blank(16, 1);
    blank.fill(Qt::transparent);
    headingIcon_.addPixmap(blank);
    const QFileIconProvider icons;
    folderIcon_ = icons.icon(QAbstractFileIconProvider::Folder);
    fileIcon_ = icons.icon(QAbstractFileIconProvider::File);
}

FolderModel::Row FolderModel::makeRow(FolderEntry entry) const {
    QString name = QString::fromStdString(readableName(entry.name));
    QCollatorSortKey key = nameCollator().sortKey(name);
    return {std::move(entry), std::move(name), std::move(key)};
}

void FolderModel::setFolder(const std::string& folder) {
    beginResetModel();
    folder_ = folder;
    lettingGo_ = false;
    rows_.clear();
    rowByName_.clear();
    relisted_.reset();
    listed_ = ended_ = writable_ = false;
    error_ = 0;
    if (folder.empty()) {
        rows_.push_back(makeRow({.name = "/", .kind = EntryKind::Folder, .stated = true}));
        rowByName_.emplace("/", 0);
        listing_ = FolderListing();
        listed_ = ended_ = true;
    } else {
        startListing();
    }
    endResetModel();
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
    listing_ = FolderListing(folder_, [this] {
        QMetaObject::invokeMethod(this, &FolderModel::takeNews, Qt::QueuedConnection);
    });
}

void FolderModel::takeNews() {
    ListingNews news = listing_.take();
    if (news.writable) writable_ = *news.writable;
    if (relisted_) {
        for (FolderEntry& entry : news.added) relisted_->push_back(std::move(entry));
        for (auto& [index, entry] : news.stated) relisted_->at(index) = std::move(entry);
        if (!news.ended) return; // the rows change once, when the folder is listed again whole
        if (news.error != 0) return setFolder(folder_); // gone or unreadable now: say so
        mergeRelisted();
    } else {
        addNames(news.added);
        addStatuses(news.stated);
        listed_ = listed_ || news.listed || news.ended;
        ended_ = ended_ || news.ended;
        if (news.ended) error_ = news.error;
    }
    if (news.changedOnDisk && !relisted_) refresh();
    emit listingChanged();
}

void FolderModel::addNames(std::vector<FolderEntry>& added) {
    // A name already there (made by the dialog itself, and listed since) keeps its row.
    std::erase_if(added,
                  [this](const FolderEntry& entry) { return rowByName_.contains(entry.name); });
    if (added.empty()) return;
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    for (FolderEntry& entry : added) {
        rowByName_.emplace(entry.name, rows_.size());
        rows_.push_back(makeRow(std::move(entry)));
    }
    endInsertRows();
}

// Each status goes to its entry's row, found by its name: rows come and go meanwhile (an entry
// moved to the trash, a new folder).
void FolderModel::addStatuses(std::vector<std::pair<std::size_t, FolderEntry>>& stated) {
    if (stated.empty()) return;
    int low = rowCount(), high = -1;
    for (auto& [index, entry] : stated) {
        const int row = rowOf(entry.name);
        if (row < 0) continue;
        setStatus(row, std::move(entry));
        low = std::min(low, row);
        high = std::max(high, row);
    }
    if (low <= high) emit dataChanged(index(low, 0), index(high, ColumnCount - 1));
}

void FolderModel::setStatus(int row, FolderEntry entry) {
    FolderEntry& now = rows_[std::size_t(row)].entry;
    kindChanges_ += isFolderRow(now) != isFolderRow(entry);
    ++statusChanges_;
    now = std::move(entry);
}

// The folder listed again: the rows of entries gone go, new entries come at the end, and the
// others keep their place with their new status. A folder made meanwhile stays.
void FolderModel::mergeRelisted() {
    std::vector<FolderEntry> now = std::move(*relisted_);
    relisted_.reset();
    std::unordered_set<std::string> present(madeWhileRelisting_.begin(), madeWhileRelisting_.end());
    for (const FolderEntry& entry : now) present.insert(entry.name);
    removeRowsWhere([&](const Row& row) { return !present.contains(row.entry.name); });
    std::vector<FolderEntry> added;
    for (FolderEntry& entry : now) {
        const int row = rowOf(entry.name);
        if (row < 0) {
            added.push_back(std::move(entry));
            continue;
        }
        const FolderEntry& was = rows_[std::size_t(row)].entry;
        const bool changed = was.size != entry.size || was.modified != entry.modified ||
                             was.kind != entry.kind || was.danglingLink != entry.danglingLink;
        setStatus(row, std::move(entry));
        if (changed) emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
    addNames(added);
    listed_ = ended_ = true;
    error_ = 0;
}

// Takes out the rows that `gone` picks, a run of rows at a time from the bottom up.
void FolderModel::removeRowsWhere(const std::function<bool(const Row&)>& gone) {
    bool removed = false;
    for (int last = rowCount() - 1; last >= 0;) {
        if (!gone(rows_[std::size_t(last)])) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && gone(rows_[std::size_t(first - 1)])) --first;
        beginRemoveRows({}, first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
        removed = true;
        last = first - 1;
    }
    if (!removed) return;
    rowByName_.clear();
    for (std::size_t at = 0; at < rows_.size(); ++at) rowByName_.emplace(rows_[at].entry.name, at);
}

QModelIndex FolderModel::addMade(const std::string& name, EntryKind kind) {
    if (relisted_) madeWhileRelisting_.push_back(name);
    if (const int row = rowOf(name); row >= 0) return index(row, NameColumn);
    std::vector<FolderEntry> made{{.name = name, .kind = kind}};
    addNames(made);
    return index(rowCount() - 1, NameColumn);
}

void FolderModel::removeGone(std::string_view name) {
    removeRowsWhere([name](const Row& row) { return row.entry.name == name; });
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == NameColumn && !folder_.empty())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool FolderModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != NameColumn) return false;
    const Row& row = rows_.at(std::size_t(index.row()));
    const QString name = value.toString();
    if (name == row.name) return false; // left as it was
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..") {
        emit renameRefused(name, 0);
        return false;
    }
    const std::string from = pathOf(index.row());
    const std::string bytes = editedName(row.entry.name, name.toStdString());
    const std::string to = from.substr(0, from.size() - row.entry.name.size()) + bytes;
    const std::string before = row.entry.name;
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
    const int row = rowOf(from);
    if (row < 0) return;
    Row& renamed = rows_[std::size_t(row)];
    rowByName_.erase(from);
    rowByName_.emplace(to, std::size_t(row));
    const QString before = renamed.name;
    FolderEntry entry = std::move(renamed.entry);
    entry.name = to;
    renamed = makeRow(std::move(entry));
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit this->renamed(before, renamed.name);
}

std::string FolderModel::pathOf(int row) const {
    if (folder_.empty()) return entry(row).name;
    return (folder_ == "/" ? folder_ : folder_ + '/') + entry(row).name;
}

int FolderModel::rowOf(std::string_view name) const {
    const auto found = rowByName_.find(std::string(name));
    return found == rowByName_.end() ? -1 : int(found->second);
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int FolderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// A type's name is looked up once for each kind and extension.
QString FolderModel::typeOf(const Row& row) const {
    const qsizetype dot = row.name.lastIndexOf(u'.');
    const QString extension =
        row.entry.kind == EntryKind::File && dot > 0 ? row.name.mid(dot) : QString();
    const QString key =
        QString::number(int(row.entry.kind)) + (row.entry.danglingLink ? u'l' : u'-') + extension;
    auto found = types_.find(key);
    if (found == types_.end())
        found = types_.insert(key, fileTypeName(mimeTypeOf(row.entry, row.name)));
    return *found;
}

QVariant FolderModel::text(const Row& row, int column) const {
    if (column == NameColumn) return row.name;
    // An entry whose status has not come yet shows its name alone.
    if (!row.entry.stated) return QString();
    switch (column) {
    case SizeColumn:
        // Only files have a size; the other cells stay empty, as in Qt's dialog.
        if (row.entry.kind != EntryKind::File) return QString();
        return sizeText(row.entry.size);
    case TypeColumn:
        return typeOf(row);
    default:
        return QLocale().toString(QDateTime::fromSecsSinceEpoch(row.entry.modified),
                                  QLocale::ShortFormat);
    }
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(row, index.column());
    case Qt::DecorationRole:
        if (index.column() != NameColumn) return {};
        return isFolderRow(row.entry) ? folderIcon_ : fileIcon_;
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
