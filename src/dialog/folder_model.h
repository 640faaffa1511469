#pragma once

#include "folder_listing.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <string>
#include <string_view>
#include <vector>

namespace octavue {

// The entries of one folder for the open dialog's list, with the columns of Qt's own file
// dialog: name, size, type and date, written in the default locale. Each row keeps the bytes
// of its entry's name, so that the row names its file whatever those bytes are; the name shown
// is their readable form. Entries whose name starts with "." are left out unless asked for, as
// in Qt's dialog.
// Types come from the name and the kind alone: no file is opened, so any folder lists at once.
class FolderModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { NameColumn, SizeColumn, TypeColumn, TimeColumn, ColumnCount };

    explicit FolderModel(QObject* parent = nullptr);

    // Lists `folder` afresh; the empty folder stands for the computer, which holds "/".
    void setFolder(const std::string& folder);
    const std::string& folder() const { return folder_; }

    // Whether entries whose name starts with "." are listed; they are not at first.
    void setShowHidden(bool show);
    bool showsHidden() const { return showHidden_; }

    const FolderEntry& entry(int row) const { return rows_.at(std::size_t(row)).entry; }
    // The full path of the entry on `row`, as bytes.
    std::string pathOf(int row) const;
    // The row of the entry whose name is `name`, byte for byte; -1 when there is none.
    int rowOf(std::string_view name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A name can be edited, which renames its entry: the name typed is taken as UTF-8.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  signals:
    // An entry could not take the name `name`.
    void renameRefused(const QString& name);

  private:
    struct Row {
        FolderEntry entry;
        QString name; // as shown
        QString type;
    };

    QVariant text(const Row& row, int column) const;
    void sortRows();

    std::string folder_;
    std::vector<Row> rows_;
    int sortColumn_ = NameColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool showHidden_ = false;
    QIcon headingIcon_, folderIcon_, fileIcon_;
};

} // namespace octavue
