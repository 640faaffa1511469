#pragma once

#include <QSortFilterProxyModel>

namespace octavue {

class FolderModel;

// The open dialog's list in its order and without the hidden entries it is not asked for:
// folders first, then by the column chosen, names compared by the collation keys each row made
// once. Entries whose name starts with "." are left out unless asked for, as in Qt's dialog;
// the switch filters the rows in memory, without reading the folder again.
// A folder listed in batches is sorted as its rows come, each time they have doubled and at
// most every quarter of a second, once they are all in, once more when the statuses have
// moved a row, and when a change on disk has added one (a rename from outside among them).
class FolderSort : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit FolderSort(FolderModel& model, QObject* parent = nullptr);

    void setShowHidden(bool show);
    bool showsHidden() const { return showHidden_; }

    // The model's row of a row of the list, and back.
    int modelRow(const QModelIndex& index) const;
    QModelIndex listIndex(int modelRow, int column = 0) const;

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    void listingChanged();
    void sortNow();

    FolderModel& model_;
    bool showHidden_ = false;
    bool sortPending_ = false;
    qint64 lastSort_ = 0;
    int sortedRows_ = 0;
    int sortedKinds_ = 0;
    int sortedStatuses_ = 0;
    bool namesChanged_ = false; // rows added since the last sort
};

} // namespace octavue
