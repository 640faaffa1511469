#pragma once

#include "folder_lister.h"
#include "folder_listing.h"
#include "off_thread.h"

#include <QAbstractTableModel>
#include <QCollatorSortKey>
#include <QHash>
#include <QIcon>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace octavue {

// The entries of one folder for the open dialog's list, with the columns of Qt's own file
// dialog: name, size, type and date, written in the default locale. Each row keeps the bytes
// of its entry's name, so that the row names its file whatever those bytes are; the name shown
// is their readable form.
// The folder is listed off the window thread (FolderListing): names come in batches and show at
// once, their sizes, types and dates as their statuses come. The rows stay in the order they
// came; the dialog's FolderSort sorts and filters them. Types come from the name and the kind
// alone: no file is opened.
class FolderModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { NameColumn, SizeColumn, TypeColumn, TimeColumn, ColumnCount };

    explicit FolderModel(QObject* parent = nullptr);

    // Lists `folder` afresh; the empty folder stands for the computer, which holds "/".
    void setFolder(const std::string& folder);
    const std::string& folder() const { return folder_; }
    // Lists the folder shown again, keeping the rows that stay where they are, so that a
    // selection or an edit goes on: for F5, and when the folder changes on disk.
    void refresh();
    // Stops listing and watching the folder, keeping its rows, while the list is out of sight;
    // takeUpAgain() lists it again (as refresh does) if nothing else has since.
    void letGo();
    void takeUpAgain();

    // Every name of the folder is in.
    bool listed() const { return listed_; }
    // Every status too, or the listing failed.
    bool ended() const { return ended_; }
    // The errno of a folder that could not be read; 0 when it could.
    int error() const { return error_; }
    // How many times a status has made a row a folder, or a folder something else: the rows'
    // order may have moved.
    int kindChanges() const { return kindChanges_; }
    // How many statuses have come: sizes, types and dates may have moved a row.
    int statusChanges() const { return statusChanges_; }
    // Whether the user may make entries in the folder shown, once known (false till then).
    bool writable() const { return writable_; }

    const FolderEntry& entry(int row) const { return rows_.at(std::size_t(row)).entry; }
    // What the list sorts `row` by: its name's collation key, made once, and its type's name.
    const QCollatorSortKey& sortKey(int row) const { return rows_.at(std::size_t(row)).key; }
    QString typeName(int row) const { return typeOf(rows_.at(std::size_t(row))); }
    // The full path of the entry on `row`, as bytes.
    std::string pathOf(int row) const;
    // The row of the entry whose name is `name`, byte for byte; -1 when there is none.
    int rowOf(std::string_view name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // A name can be edited, which renames its entry off the window thread: what the edit left
    // alone keeps the name's own bytes, what was typed is taken as UTF-8.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Adds a row for the entry `name` just made in the folder shown, so that it can be edited
    // at once; the next listing finds it there.
    QModelIndex addMade(const std::string& name, EntryKind kind);
    // Takes out the row of the entry `name`, gone from the folder shown.
    void removeGone(std::string_view name);

  signals:
    // An entry could not take the name `name`; `error` is the errno, or 0 for a name that no
    // entry can have.
    void renameRefused(const QString& name, int error);
    // An entry shown as `before` now shows as `after`, renamed here.
    void renamed(const QString& before, const QString& after);
    // More of the listing has come: names, statuses, its end or its failure, or the folder's
    // rights.
    void listingChanged();

  private:
    struct Row {
        FolderEntry entry;
        QString name; // as shown
        QCollatorSortKey key;
    };
    Row makeRow(FolderEntry entry) const;
    QVariant text(const Row& row, int column) const;
    QString typeOf(const Row& row) const;
    void startListing();
    void takeNews();
    void addNames(std::vector<FolderEntry>& added);
    void addStatuses(std::vector<std::pair<std::size_t, FolderEntry>>& stated);
    void setStatus(int row, FolderEntry entry);
    void mergeRelisted();
    void removeRowsWhere(const std::function<bool(const Row&)>& gone);
    void renameRow(const std::string& from, const std::string& to);

    std::string folder_;
    std::vector<Row> rows_;
    std::unordered_map<std::string, std::size_t> rowByName_;
    FolderListing listing_;
    // While a folder is listed again: its entries, by their index in that listing.
    std::optional<std::vector<FolderEntry>> relisted_;
    bool listed_ = false, ended_ = false, writable_ = false;
    int error_ = 0;
    int kindChanges_ = 0, statusChanges_ = 0;
    std::vector<std::string> madeWhileRelisting_; // new folders the listing again may not hold
    bool lettingGo_ = false;
    std::list<OffThread<int>> renames_;
    QIcon headingIcon_, folderIcon_, fileIcon_;
    mutable QHash<QString, QString> types_; // a type's name by kind and extension
};

} // namespace octavue
