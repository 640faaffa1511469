#pragma once

#include "folder_list.h"
#include "off_thread.h"
#include "type_names.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QIcon>
#include <list>
#include <string>
#include <string_view>

namespace octavue {

class FolderModel;

// The names of the folder shown as the name box completes them: in the order QCompleter
// compares them (case folded), so that it finds a prefix by halving the list, however long.
class NameCompletions : public QAbstractListModel {
    Q_OBJECT

  public:
    explicit NameCompletions(const FolderModel& model);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    friend class FolderModel;
    const FolderModel& model_;
};

// The entries of one folder for the open dialog's list, in the list's order, with the columns
// of Qt's own file dialog: name, size, type and date, written in the default locale. Each row
// keeps the bytes of its entry's name, so that the row names its file whatever those bytes are;
// the name shown is their readable form.
// The folder is listed off the window thread (FolderListing): names come in batches and show at
// once, their sizes, types and dates as their statuses come. Rows are ordered (folders first,
// then by the column chosen, names by their collation) and hidden entries left out (those whose
// name starts with "."), unless asked for: for a large folder, off the window thread, the list
// then taking its new order in one step. While names come, the list is ordered each time it has
// doubled, then once every name is in, once more at the end when the statuses can have moved a
// row, and when a change on disk has changed the names. Types come from the name and the kind
// alone: no file is opened.
// The rows themselves, their order's bookkeeping and the merge of a listing again are the
// FolderList's; this model runs the listing and the orders, and tells the views each change.
class FolderModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { NameColumn, SizeColumn, TypeColumn, TimeColumn, ColumnCount };

    explicit FolderModel(QObject* parent = nullptr);

    // Lists `folder` afresh; the empty folder stands for the computer, which holds "/".
    void setFolder(const std::string& folder);
    const std::string& folder() const { return list_.folder(); }
    // Lists the folder shown again, keeping the rows that stay, so that a selection or an edit
    // goes on: for F5, and when the folder changes on disk.
    void refresh();
    // Stops listing and watching the folder, keeping its rows, while the list is out of sight;
    // takeUpAgain() lists it again (as refresh does) if nothing else has since.
    void letGo();
    void takeUpAgain();

    // Every name of the folder is in.
    bool listed() const { return list_.listed(); }
    // Every status too, the rows in their order, and no listing again under way; or the
    // listing failed.
    bool ended() const { return list_.ended(); }
    // The errno of a folder that could not be read; 0 when it could.
    int error() const { return list_.error(); }
    // Whether the user may make entries in the folder shown, once known (false till then).
    bool writable() const { return list_.writable(); }

    void setShowHidden(bool show);
    bool showsHidden() const { return list_.order().showHidden; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const FolderEntry& entry(int row) const { return list_.entry(std::size_t(row)); }
    // The full path of the entry on `row`, or of `entry` in the folder shown, as bytes.
    std::string pathOf(int row) const { return pathOf(entry(row)); }
    std::string pathOf(const FolderEntry& entry) const;
    // The row of the entry whose name is `name`, byte for byte; -1 when it is not shown.
    int rowOf(std::string_view name) const { return list_.rowOf(name); }
    // The entry whose name shows as `shown`, hidden or not; none when none does, or two do.
    const FolderEntry* entryShownAs(const QString& shown) const;
    // The list's index of `row`, and back.
    QModelIndex listIndex(int row, int column = NameColumn) const;
    int modelRow(const QModelIndex& index) const { return index.isValid() ? index.row() : -1; }

    // The names that complete what is typed in the name box.
    NameCompletions& completions() { return completions_; }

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
    // rights; or the rows have taken their order.
    void listingChanged();
    // Sizes, types and dates have come for rows anywhere in the list: what shows them is to be
    // drawn again.
    void statusesCame();

  private:
    friend class NameCompletions;

    QVariant text(const FolderEntry& entry, int column) const;
    void startListing();
    void takeNews();
    void showWaitingRows();
    void order();
    void takeOrder(Ordering ordering, OrderedRows ordered);
    void renameRow(const std::string& from, const std::string& to);

    FolderList list_;
    FolderListing listing_;
    bool lettingGo_ = false;
    // The order being made off the window thread.
    OffThread<Ordering> orderJob_;
    int generation_ = 0; // a new folder: an order made before is dropped
    std::list<OffThread<int>> renames_;
    QIcon headingIcon_, folderIcon_, fileIcon_;
    mutable TypeNames types_;
    NameCompletions completions_;
};

} // namespace octavue
