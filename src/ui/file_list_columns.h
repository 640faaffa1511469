#pragma once

#include <QIdentityProxyModel>

namespace octavue {

// The open dialog's list as Qt's file system model gives it, with the sizes and the dates
// written in the default locale: Qt writes them in the system's locale, so a French program
// in an English session would read "517 bytes" and "12/15/25 9:20 AM" next to French headings.
class FileListColumns : public QIdentityProxyModel {
    Q_OBJECT

  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The columns of Qt's file system model.
    enum Column { NameColumn, SizeColumn, TypeColumn, TimeColumn };

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace octavue
