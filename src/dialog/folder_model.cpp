#include "folder_model.h"

#include "file_name.h"
#include "file_type_name.h"

#include <QCollator>
#include <QDateTime>
#include <QFileIconProvider>
#include <QLocale>
#include <QMimeDatabase>
#include <QPixmap>
#include <algorithm>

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

// The type's name in French, as fileTypeName gives it.
QString typeText(const FolderEntry& entry, const QString& name) {
    return fileTypeName(mimeTypeOf(entry, name));
}

bool isFolderRow(const FolderEntry& entry) {
    return entry.kind == EntryKind::Folder;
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

void FolderModel::setFolder(const std::string& folder) {
    beginResetModel();
    folder_ = folder;
    rows_.clear();
    std::vector<FolderEntry> entries =
        folder.empty() ? std::vector<FolderEntry>{{.name = "/", .kind = EntryKind::Folder}}
                       : listFolder(folder);
    for (FolderEntry& entry : entries) {
        if (entry.name.starts_with('.') && !showHidden_) continue;
        const QString name = QString::fromStdString(readableName(entry.name));
        QString type = typeText(entry, name);
        rows_.push_back({std::move(entry), name, std::move(type)});
    }
    sortRows();
    endResetModel();
}

void FolderModel::setShowHidden(bool show) {
    showHidden_ = show;
    setFolder(folder_);
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == NameColumn && !folder_.empty())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool FolderModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != NameColumn) return false;
    Row& row = rows_.at(std::size_t(index.row()));
    const QString name = value.toString();
    if (name == row.name) return false; // left as it was
    const std::string bytes = name.toStdString();
    const std::string path = pathOf(index.row());
    const std::string renamed = path.substr(0, path.size() - row.entry.name.size()) + bytes;
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u".." ||
        !renameEntry(path, renamed)) {
        emit renameRefused(name);
        return false;
    }
    row.entry.name = bytes;
    row.name = name;
    row.type = typeText(row.entry, name);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    return true;
}

std::string FolderModel::pathOf(int row) const {
    if (folder_.empty()) return entry(row).name;
    return (folder_ == "/" ? folder_ : folder_ + '/') + entry(row).name;
}

int FolderModel::rowOf(std::string_view name) const {
    const auto found = std::ranges::find(
        rows_, name, [](const Row& row) -> std::string_view { return row.entry.name; });
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int FolderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FolderModel::text(const Row& row, int column) const {
    switch (column) {
    case NameColumn:
        return row.name;
    case SizeColumn:
        // Only files have a size; the other cells stay empty, as in Qt's dialog.
        if (row.entry.kind != EntryKind::File) return QString();
        return QLocale().formattedDataSize(row.entry.size);
    case TypeColumn:
        return row.type;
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

void FolderModel::sort(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::string> before;
    for (const Row& row : rows_) before.push_back(row.entry.name);
    sortRows();
    // The selection and the current row follow their entries.
    const QModelIndexList old = persistentIndexList();
    QModelIndexList now;
    for (const QModelIndex& index : old)
        now << this->index(rowOf(before[std::size_t(index.row())]), index.column());
    changePersistentIndexList(old, now);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Folders first, then by the column's value; names compare as Qt's dialog compares them
// (ignoring case, numbers by their value), and their bytes settle what still ties, so that
// two names shown alike keep one order.
void FolderModel::sortRows() {
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto byName = [&](const Row& a, const Row& b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.entry.name < b.entry.name;
    };
    const auto before = [&](const Row& a, const Row& b) {
        if (isFolderRow(a.entry) != isFolderRow(b.entry)) return isFolderRow(a.entry);
        switch (sortColumn_) {
        case SizeColumn:
            if (a.entry.size != b.entry.size) return a.entry.size < b.entry.size;
            break;
        case TypeColumn:
            if (const int order = collator.compare(a.type, b.type)) return order < 0;
            break;
        case TimeColumn:
            if (a.entry.modified != b.entry.modified) return a.entry.modified < b.entry.modified;
            break;
        default:
            break;
        }
        return byName(a, b);
    };
    if (sortOrder_ == Qt::AscendingOrder)
        std::ranges::stable_sort(rows_, before);
    else
        std::ranges::stable_sort(rows_, [&](const Row& a, const Row& b) { return before(b, a); });
}

} // namespace octavue
