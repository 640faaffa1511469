#include "file_list_columns.h"

#include <QFileSystemModel>
#include <QLocale>
#include <QPixmap>

namespace octavue {

FileListColumns::FileListColumns(QObject* parent) : QIdentityProxyModel(parent) {
    // As wide as a name's icon, as Qt's own blank one.
    QPixmap blank(16, 1);
    blank.fill(Qt::transparent);
    headingIcon_.addPixmap(blank);
}

QVariant FileListColumns::data(const QModelIndex& index, int role) const {
    const QVariant own = QIdentityProxyModel::data(index, role);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files) return own;
    switch (index.column()) {
    case SizeColumn:
        // Folders have no size: Qt leaves their cell empty, and so does this.
        if (own.toString().isEmpty()) return own;
        return QLocale().formattedDataSize(files->size(mapToSource(index)));
    case TimeColumn:
        return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    default:
        return own;
    }
}

QVariant FileListColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == NameColumn && orientation == Qt::Horizontal && role == Qt::DecorationRole)
        return headingIcon_;
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace octavue
