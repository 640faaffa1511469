#include "file_list_columns.h"

#include <QFileSystemModel>
#include <QLocale>

namespace octavue {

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

} // namespace octavue
