#pragma once

#include <QIcon>
#include <QIdentityProxyModel>

namespace octavue {

// The open dialog's list as Qt's file system model gives it, with the sizes and the dates
// written in the default locale: Qt writes them in the system's locale, so a French program
// in an English session would read "517 bytes" and "12/15/25 9:20 AM" next to French headings.
// The blank icon that keeps the first heading in line with the names is made once: Qt's model
// makes a new one at each drawing of the headings, and each took a new place in the pixmap
// cache, so that a dialog kept for the whole run grew a little at each showing.
class FileListColumns : public QIdentityProxyModel {
    Q_OBJECT

  public:
    explicit FileListColumns(QObject* parent = nullptr);

    // The columns of Qt's file system model.
    enum Column { NameColumn, SizeColumn, TypeColumn, TimeColumn };

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    QIcon headingIcon_;
};

} // namespace octavue
